// The generator as a screen reader meets it over AT-SPI, headless: a private session bus, the
// accessibility bus of at-spi2-core, kesta on a virtual X display with Qt's accessibility on,
// and this test as the screen reader, asking over D-Bus. The face is a panel of the LCD (a
// text whose content is the screen's eight lines) and 20 push buttons named by their labels;
// pressing a key through its action changes the LCD, and the change is told as an event.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QStringList>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

// An AT-SPI object: the bus name of its program and its path.
struct Node {
    QString bus;
    QString path;
};

// Stops the helper programs when the test ends, last started first, and then the bus that
// the launcher started for itself and leaves behind: the one process whose command line
// names the test's private runtime folder.
struct Stopper {
    std::string runtime;
    std::vector<ChildProcess*> children;
    ~Stopper() {
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (!(*it)->running()) continue;
            (*it)->signal(SIGTERM);
            (*it)->wait(5000);
        }
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string cmdline = readFileBytes(entry.path() / "cmdline").value_or("");
            if (cmdline.find(runtime + "/") != std::string::npos)
                ::kill(static_cast<pid_t>(std::stol(pid)), SIGTERM);
        }
    }
};

// Records the text-changed events of the accessibility bus.
class TextEvents : public QObject {
    Q_OBJECT
public:
    QStringList inserted;

public slots:
    void onTextChanged(const QDBusMessage& message) {
        // (detail "insert"/"delete", offset, length, the text as a variant, properties)
        const QVariantList args = message.arguments();
        if (args.size() >= 4 && args[0].toString() == QLatin1String("insert"))
            inserted << args[3].value<QDBusVariant>().variant().toString();
    }
};

class Screenreader {
public:
    explicit Screenreader(const QDBusConnection& bus) : bus_(bus) {}

    QDBusMessage call(const Node& node, const QString& interface, const QString& method,
                      const QVariantList& args = {}) const {
        QDBusMessage m = QDBusMessage::createMethodCall(node.bus, node.path, interface, method);
        m.setArguments(args);
        return bus_.call(m, QDBus::Block, 5000);
    }
    QString property(const Node& node, const QString& name) const {
        const QDBusMessage reply =
            call(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments()[0].value<QDBusVariant>().variant().toString();
    }
    QString name(const Node& node) const { return property(node, QStringLiteral("Name")); }
    QString role(const Node& node) const {
        const QDBusMessage reply =
            call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName"));
        return reply.arguments().value(0).toString();
    }
    std::vector<Node> children(const Node& node) const {
        const QDBusMessage reply =
            call(node, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        std::vector<Node> out;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
        const QDBusArgument list = reply.arguments()[0].value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            Node child;
            QDBusObjectPath path;
            list.beginStructure();
            list >> child.bus >> path;
            list.endStructure();
            child.path = path.path();
            out.push_back(child);
        }
        list.endArray();
        return out;
    }
    // The first node under `from` (depth first) that `match` accepts.
    std::optional<Node> find(const Node& from, const std::function<bool(const Node&)>& match,
                             int depth = 6) const {
        if (match(from)) return from;
        if (depth == 0) return std::nullopt;
        for (const Node& c : children(from))
            if (auto hit = find(c, match, depth - 1)) return hit;
        return std::nullopt;
    }
    QString text(const Node& node) const {
        const QDBusMessage reply =
            call(node, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
        return reply.arguments().value(0).toString();
    }

private:
    QDBusConnection bus_;
};

// Waits up to `limitMs` for `done`, letting D-Bus signals in meanwhile.
bool waitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ::usleep(50 * 1000);
    }
    return true;
}

TEST(AtSpi, TheFacesKeysAreNamedButtonsAndItsLcdTextFollowsTheScreen) {
    const char* xvfb = "/usr/bin/Xvfb";
    const char* daemon = "/usr/bin/dbus-daemon";
    const char* launcher = "/usr/libexec/at-spi-bus-launcher";
    for (const char* tool : {xvfb, daemon, launcher})
        if (::access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    TempDir runtime, config;
    ::chmod(runtime.path().c_str(), 0700);
    Stopper stopper{runtime.path(), {}};

    ChildProcess session({{daemon, "--session", "--nofork", "--print-address=1"},
                          {{"XDG_RUNTIME_DIR", runtime.path()}},
                          "/dev/null",
                          "",
                          runtime.file("dbus.err")});
    stopper.children.push_back(&session);
    const std::optional<std::string> address = session.readLine(10000);
    ASSERT_TRUE(address && !address->empty())
        << readFileBytes(runtime.file("dbus.err")).value_or("");

    ChildProcess display(
        {{xvfb, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
         {},
         "/dev/null",
         "",
         runtime.file("xvfb.err")});
    stopper.children.push_back(&display);
    const std::optional<std::string> number = display.readLine(20000);
    ASSERT_TRUE(number && !number->empty()) << readFileBytes(runtime.file("xvfb.err")).value_or("");

    const std::vector<std::pair<std::string, std::string>> desktop = {
        {"DBUS_SESSION_BUS_ADDRESS", *address},
        {"XDG_RUNTIME_DIR", runtime.path()},
        {"XDG_CONFIG_HOME", config.path()},
        {"DISPLAY", ":" + *number}};
    ChildProcess a11yBus({{launcher, "--launch-immediately"},
                          desktop,
                          "/dev/null",
                          runtime.file("launcher.out"),
                          runtime.file("launcher.err")});
    stopper.children.push_back(&a11yBus);

    int argc = 1;
    char name[] = "atspi-test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QDBusConnection sessionBus = QDBusConnection::connectToBus(
        QString::fromStdString(*address), QStringLiteral("kesta-test-session"));
    ASSERT_TRUE(sessionBus.isConnected());
    QString a11yAddress;
    ASSERT_TRUE(waitFor(
        [&] {
            const QDBusMessage reply = sessionBus.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
            a11yAddress = reply.arguments().value(0).toString();
            return !a11yAddress.isEmpty();
        },
        10000))
        << readFileBytes(runtime.file("launcher.err")).value_or("");
    QDBusConnection a11y =
        QDBusConnection::connectToBus(a11yAddress, QStringLiteral("kesta-test-a11y"));
    ASSERT_TRUE(a11y.isConnected());
    Screenreader reader(a11y);

    // As a screen reader does: say which events it listens to, and listen.
    TextEvents events;
    ASSERT_TRUE(a11y.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                             QStringLiteral("TextChanged"), &events,
                             SLOT(onTextChanged(QDBusMessage))));
    reader.call(
        {QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry")},
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"),
        {QStringLiteral("object:text-changed"), QStringList(), QString()});

    std::vector<std::pair<std::string, std::string>> kestaEnv = desktop;
    kestaEnv.push_back({"QT_QPA_PLATFORM", "xcb"});
    kestaEnv.push_back({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"});
    ChildProcess kesta({{KESTA_PROGRAM},
                        kestaEnv,
                        "/dev/null",
                        runtime.file("kesta.out"),
                        runtime.file("kesta.err")});
    stopper.children.push_back(&kesta);
    ASSERT_TRUE(kesta.running()) << kesta.error();

    const Node root{QStringLiteral("org.a11y.atspi.Registry"),
                    QStringLiteral("/org/a11y/atspi/accessible/root")};
    std::optional<Node> face;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const Node& program : reader.children(root))
                if (reader.name(program) == QLatin1String("kesta"))
                    face = reader.find(program, [&](const Node& n) {
                        return reader.name(n) == QLatin1String("T20 terminal");
                    });
            return face.has_value();
        },
        20000))
        << readFileBytes(runtime.file("kesta.err")).value_or("");
    EXPECT_EQ(reader.role(*face).toStdString(), "panel");

    const std::vector<Node> parts = reader.children(*face);
    ASSERT_EQ(parts.size(), 21u);
    EXPECT_EQ(reader.name(parts[0]).toStdString(), "LCD");
    const QStringList labels = {"7 ABC", "8 DEF", "9 GHI", "4 JKL", "5 MNO", "6 PQR", "1 STU",
                                "2 VWX", "3 YZ*", "0 +$/", ". -%:", "Enter", "BS",    "SP",
                                "Up",    "Down",  "Alpha", "FN",    "ESC",   "PWR"};
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(reader.name(parts[std::size_t(k)]), labels[k - 1]) << k;
        EXPECT_EQ(reader.role(parts[std::size_t(k)]).toStdString(), "push button") << k;
    }

    const QStringList rows = reader.text(parts[0]).split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 8) << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows.mid(0, 3),
              (QStringList{"1.Collect data ", "2.Upload data  ", "3.Utilities    "}));

    // The screen reader presses "3 YZ*" (the Utilities menu) through the key's action.
    const QDBusMessage pressed = reader.call(parts[9], QStringLiteral("org.a11y.atspi.Action"),
                                             QStringLiteral("DoAction"), {0});
    EXPECT_EQ(pressed.type(), QDBusMessage::ReplyMessage) << pressed.errorMessage().toStdString();
    const auto utilities = [](const QString& text) {
        return text.contains(QLatin1String("1. System Settings"));
    };
    EXPECT_TRUE(waitFor([&] { return utilities(reader.text(parts[0])); }, 5000))
        << reader.text(parts[0]).toStdString();
    EXPECT_TRUE(waitFor(
        [&] {
            for (const QString& t : events.inserted)
                if (utilities(t)) return true;
            return false;
        },
        5000))
        << "no text-changed event with the new screen; events: "
        << events.inserted.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace kesta::test

#include "AtSpiTest.moc"
