// The generator as a screen reader meets it over AT-SPI, headless: a private session bus, the
// accessibility bus of at-spi2-core, kesta on a virtual X display with Qt's accessibility on,
// and this test as the screen reader, asking over D-Bus. The face is a panel of the LCD (a
// text whose content is the screen's eight lines) and 20 push buttons named by their labels;
// pressing a key through its action changes the LCD, and the change is told as an event.
// The screen reader also tells where each window stands, which shows where kesta opens them.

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
#include <QPoint>
#include <QRect>
#include <QSettings>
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

// A private desktop for each test: a session bus, a virtual X display, the accessibility bus
// and this test as its screen reader; kesta programs started on it.
class AtSpiDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {kXvfb, kDaemon, kLauncher})
            if (::access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
        ::chmod(runtime.path().c_str(), 0700);
        session = start({{kDaemon, "--session", "--nofork", "--print-address=1"},
                         {{"XDG_RUNTIME_DIR", runtime.path()}},
                         "/dev/null",
                         "",
                         runtime.file("dbus.err")});
        const std::optional<std::string> address = session->readLine(10000);
        ASSERT_TRUE(address && !address->empty())
            << readFileBytes(runtime.file("dbus.err")).value_or("");
        // -noreset: the accessibility bus launcher writes its address on the root window and
        // closes its display at once. A server whose last client left resets, and a kesta
        // that connects at that moment cannot ("could not connect to display", about one
        // start in a hundred with ten of these tests at once).
        display = start({{kXvfb, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten",
                          "tcp", "-noreset"},
                         {},
                         "/dev/null",
                         "",
                         runtime.file("xvfb.err")});
        const std::optional<std::string> number = display->readLine(20000);
        ASSERT_TRUE(number && !number->empty())
            << readFileBytes(runtime.file("xvfb.err")).value_or("");
        desktop = {{"DBUS_SESSION_BUS_ADDRESS", *address},
                   {"XDG_RUNTIME_DIR", runtime.path()},
                   {"XDG_CONFIG_HOME", config.path()},
                   {"DISPLAY", ":" + *number}};
        a11yBus = start({{kLauncher, "--launch-immediately"},
                         desktop,
                         "/dev/null",
                         runtime.file("launcher.out"),
                         runtime.file("launcher.err")});

        QDBusConnection sessionBus =
            QDBusConnection::connectToBus(QString::fromStdString(*address), kSessionName);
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
        a11y = QDBusConnection::connectToBus(a11yAddress, kA11yName);
        ASSERT_TRUE(a11y.isConnected());
        reader = std::make_unique<Screenreader>(a11y);
    }
    void TearDown() override {
        reader.reset();
        a11y = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(kA11yName);
        QDBusConnection::disconnectFromBus(kSessionName);
    }

    // kesta on the desktop, with Qt's accessibility on.
    ChildProcess& startKesta(const std::string& name) {
        std::vector<std::pair<std::string, std::string>> env = desktop;
        env.push_back({"QT_QPA_PLATFORM", "xcb"});
        env.push_back({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"});
        ChildProcess& kesta = *start({{KESTA_PROGRAM},
                                      env,
                                      "/dev/null",
                                      runtime.file(name + ".out"),
                                      runtime.file(name + ".err")});
        EXPECT_TRUE(kesta.running()) << kesta.error();
        return kesta;
    }
    // The main window of the kesta running as `kesta`, once the screen reader sees it.
    std::optional<Node> windowOf(const ChildProcess& kesta) {
        const Node root{QStringLiteral("org.a11y.atspi.Registry"),
                        QStringLiteral("/org/a11y/atspi/accessible/root")};
        std::optional<Node> window;
        waitFor(
            [&] {
                for (const Node& program : reader->children(root)) {
                    const QDBusMessage pid =
                        a11y.call(QDBusMessage::createMethodCall(
                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
                                      QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("GetConnectionUnixProcessID"))
                                  << program.bus);
                    if (pid.arguments().value(0).toUInt() != uint(kesta.pid())) continue;
                    for (const Node& w : reader->children(program))
                        if (reader->name(w) == QLatin1String("Application Generator")) window = w;
                }
                return window.has_value();
            },
            20000);
        return window;
    }
    // Where `node` stands on the screen.
    QRect extents(const Node& node) const {
        const QDBusMessage reply = reader->call(node, QStringLiteral("org.a11y.atspi.Component"),
                                                QStringLiteral("GetExtents"), {uint(0)});
        if (reply.arguments().isEmpty()) return {};
        const QDBusArgument box = reply.arguments()[0].value<QDBusArgument>();
        int x = 0, y = 0, w = 0, h = 0;
        box.beginStructure();
        box >> x >> y >> w >> h;
        box.endStructure();
        return {x, y, w, h};
    }
    // Ends a kesta as a logout does.
    void stopKesta(ChildProcess& kesta) {
        kesta.signal(SIGTERM);
        EXPECT_EQ(kesta.wait(10000), 0);
    }

    static constexpr const char* kXvfb = "/usr/bin/Xvfb";
    static constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
    static constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";
    inline static const QString kSessionName = QStringLiteral("kesta-test-session");
    inline static const QString kA11yName = QStringLiteral("kesta-test-a11y");

    TempDir runtime, config;
    std::vector<std::pair<std::string, std::string>> desktop;
    QDBusConnection a11y{QString()};
    std::unique_ptr<Screenreader> reader;

private:
    ChildProcess* start(const ChildSetup& setup) {
        children_.push_back(std::make_unique<ChildProcess>(setup));
        stopper_.children.push_back(children_.back().get());
        return children_.back().get();
    }
    int argc_ = 1;
    char name_[11] = "atspi-test";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    std::vector<std::unique_ptr<ChildProcess>> children_;
    Stopper stopper_{runtime.path(), {}};  // destroyed first: it stops the children

protected:
    ChildProcess* session = nullptr;
    ChildProcess* display = nullptr;
    ChildProcess* a11yBus = nullptr;
};

TEST_F(AtSpiDesktop, TheFacesKeysAreNamedButtonsAndItsLcdTextFollowsTheScreen) {
    Screenreader& reader = *this->reader;
    // As a screen reader does: say which events it listens to, and listen.
    TextEvents events;
    ASSERT_TRUE(a11y.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                             QStringLiteral("TextChanged"), &events,
                             SLOT(onTextChanged(QDBusMessage))));
    reader.call(
        {QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry")},
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"),
        {QStringLiteral("object:text-changed"), QStringList(), QString()});

    ChildProcess& kesta = startKesta("kesta");
    const std::optional<Node> window = windowOf(kesta);
    ASSERT_TRUE(window) << readFileBytes(runtime.file("kesta.err")).value_or("");
    const std::optional<Node> face = reader.find(
        *window, [&](const Node& n) { return reader.name(n) == QLatin1String("T20 terminal"); });
    ASSERT_TRUE(face);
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

// Where the window opens, seen from outside: its first place, a second window offset while
// the first runs, and after a logout the place the first window stood, on its screen, or the
// first place when that screen is gone.
TEST_F(AtSpiDesktop, TheWindowOpensWhereItStoodAndASecondOneOffset) {
    const QString conf =
        QString::fromStdString(config.path()) + QStringLiteral("/kesta/kesta.conf");
    ChildProcess& first = startKesta("first");
    const std::optional<Node> firstWindow = windowOf(first);
    ASSERT_TRUE(firstWindow) << readFileBytes(runtime.file("first.err")).value_or("");
    EXPECT_EQ(extents(*firstWindow), QRect(300, 50, 180, 400));

    ChildProcess& second = startKesta("second");
    const std::optional<Node> secondWindow = windowOf(second);
    ASSERT_TRUE(secondWindow);
    EXPECT_EQ(extents(*secondWindow).topLeft(), QPoint(332, 82));
    stopKesta(second);
    stopKesta(first);
    QString screen;
    {
        const QSettings kept(conf, QSettings::IniFormat);
        screen = kept.value(QStringLiteral("window/screen")).toString();
        EXPECT_FALSE(screen.isEmpty());
        EXPECT_EQ(kept.value(QStringLiteral("window/position")).toPoint(), QPoint(300, 50))
            << "the first window keeps its place; the second keeps none";
    }

    // The first window stood elsewhere when it closed (the settings file says so).
    QSettings(conf, QSettings::IniFormat)
        .setValue(QStringLiteral("window/position"), QPoint(500, 220));
    ChildProcess& again = startKesta("again");
    const std::optional<Node> againWindow = windowOf(again);
    ASSERT_TRUE(againWindow);
    EXPECT_EQ(extents(*againWindow).topLeft(), QPoint(500, 220));
    stopKesta(again);

    QSettings(conf, QSettings::IniFormat)
        .setValue(QStringLiteral("window/screen"), QStringLiteral("HDMI-9"));
    ChildProcess& elsewhere = startKesta("elsewhere");
    const std::optional<Node> elsewhereWindow = windowOf(elsewhere);
    ASSERT_TRUE(elsewhereWindow);
    EXPECT_EQ(extents(*elsewhereWindow).topLeft(), QPoint(300, 50));
}

}  // namespace
}  // namespace kesta::test

#include "AtSpiTest.moc"
