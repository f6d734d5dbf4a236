/*
 * Turns a design file into its text form, and reads and recognises such files. designFromFile
 * splits a file into a design and the bytes to reproduce. TextWriter picks the terms whose values
 * differ from a new design, emits them in list order under their tables, and last lists as hex the
 * bytes those keys do not rebuild. The design and the bytes of a DesignFile describe the same
 * content, so a step that changes one must change the other, or the difference ends up in the
 * residue. designText is the way in and resets run-time bytes first unless they are asked for.
 */
#include "template/DesignText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "template/BarcodeFields.h"
#include "template/InputFile.h"
#include "template/DesignTerms.h"
#include "template/TemplateFile.h"

namespace kesta::text {
namespace {

using terms::Kind;
using terms::Section;
using terms::Term;
using terms::Value;

std::vector<std::uint8_t> savedFile(const ApplicationTemplate& d) {
    return templateFileBytes(d);
}

std::string tomlValue(const Term& t, const Value& v) {
    auto strings = [](const std::vector<std::string>& items, bool lines) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            // With `lines` set, each item gets its own line and a trailing comma, which TOML
            // allows in arrays. An empty list is written as [] in both layouts.
            out += lines ? "\n    " : (i ? ", " : "");
            out += terms::quoteText(items[i]);
            if (lines) out += ",";
        }
        return out + (lines && !items.empty() ? "\n]" : "]");
    };
    switch (t.kind) {
        case Kind::Flag: return v.number ? "true" : "false";
        case Kind::Number: return std::to_string(v.number);
        case Kind::Choice:
        case Kind::Text:
        case Kind::Character: return terms::quoteText(v.text);
        case Kind::Delimiters: return strings(v.texts, false);
        case Kind::Rows: return strings(v.texts, true);
        case Kind::Numbers: {
            std::string out = "[";
            for (std::size_t i = 0; i < v.numbers.size(); ++i)
                out += (i ? ", " : "") + std::to_string(v.numbers[i]);
            return out + "]";
        }
    }
    return {};
}

// The key a term is written under: a lookup line names its "initial value" byte as the
// lookup-line dialog does.
std::string keyFor(const Term& t, const ApplicationTemplate& d) {
    if (!t.altKey.empty()) {
        const std::size_t form = static_cast<std::size_t>(t.element - 1);
        const std::size_t line = static_cast<std::size_t>(t.sub - 1);
        if (d.forms[form].dataType[line] == kTypeLookup) return t.altKey;
    }
    return t.key;
}

std::string headerComment(const Term& t) {
    switch (t.section) {
        case Section::Form: return "# Form page: form " + std::to_string(t.element);
        case Section::Menu: return "# Menu page: menu " + std::to_string(t.element);
        case Section::Lookup: return "# Lookup page: " + std::string(terms::lookupName(t.element));
        default: break;
    }
    if (t.table == "settings") return "# Settings page: the terminal's initial settings";
    if (t.table == "settings.security_checking") return "# Settings page: what the password guards";
    if (t.table == "wedge") return "# Keyboard Wedge Settings";
    if (t.table == "barcode") return "# Barcode page";
    if (t.table == "pages") return "# Startup page: the prompt and message pages, row by row";
    // A parameter dialog: its title.
    const std::string key = t.table.substr(t.table.find('.') + 1);
    std::vector<std::string_view> titles = {kCodabarTitle, kTelepenTitle};
    for (const CheckDialogInfo& d : kCheckDialogs) titles.push_back(d.title);
    for (const LengthDialogInfo& d : kLengthDialogs) titles.push_back(d.title);
    // The table name holds the title in key form, so each title is turned into a key to find it:
    // "Code 39 Parameters" would match code39_parameters.
    for (std::string_view title : titles)
        if (terms::keyOf(title) == key) return "# Barcode page: " + std::string(title);
    return "# Barcode page";
}

// Good for one call of write: the members carry state from pass to pass, and out_ is moved away at
// the end. The DesignFile is held by reference and must outlive the writer.
class TextWriter {
public:
    explicit TextWriter(const DesignFile& f) : file_(f) {}

    std::string write(const TextOptions& options) {
        const auto& all = terms::designTerms();
        const ApplicationTemplate& base = terms::newDesign();
        present_.assign(all.size(), std::nullopt);
        // All values are chosen before any term is written, because a table heading depends on
        // terms further down the list.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].runtime && !options.runtime) continue;
            std::optional<Value> v = terms::readTerm(all[i], file_.design, base, options.all);
            if (!v) continue;  // not a value of the term: its bytes go to the residue
            // Read against itself with `all` off, the base gives an empty list for Numbers, so any
            // non-empty list counts as changed.
            if (!options.all && *v == *terms::readTerm(all[i], base, base, false)) continue;
            present_[i] = std::move(v);
        }
        // The same first lines for every file, so that two texts differ only where the
        // designs do (git passes textconv a temporary name).
        out_ =
            "# A T20 design, in the text form of kesta-cli: `kesta-cli build` makes the .ATX "
            "again.\n# A key left out keeps the value of a new design.\n";
        for (std::size_t i = 0; i < all.size(); ++i) emitTerm(all, i);
        emitResidue();
        return std::move(out_);
    }

private:
    bool usedOwner(const std::vector<Term>& all, std::size_t from, const Term& owner) const {
        for (std::size_t j = from; j < all.size(); ++j) {
            const Term& t = all[j];
            const bool mine = t.element == owner.element &&
                              (t.section == owner.section ||
                               (owner.section == Section::Form && t.section == Section::Line) ||
                               (owner.section == Section::Menu && t.section == Section::Item));
            if (!mine) {
                if (t.section != Section::Line && t.section != Section::Item) break;
                continue;
            }
            if (present_[j]) return true;
        }
        return false;
    }
    bool usedGroup(const std::vector<Term>& all, std::size_t from) const {
        for (std::size_t j = from; j < all.size() && sameGroup(all[j], all[from]); ++j)
            if (present_[j]) return true;
        return false;
    }
    // Terms of one group must be neighbours in the list: emitTerm starts a heading whenever the
    // group changes, and TOML does not accept the same plain table twice.
    static bool sameGroup(const Term& a, const Term& b) {
        return a.section == b.section && a.table == b.table && a.element == b.element &&
               a.sub == b.sub;
    }

    void emitTerm(const std::vector<Term>& all, std::size_t i) {
        const Term& t = all[i];
        // [runtime] is opened once, so the run-time terms must stand together at the end of the
        // list; a heading written between them would capture the later ones.
        if (t.runtime) {
            emitRuntime(t, i);
            return;
        }
        const bool first = i == 0 || !sameGroup(all[i - 1], t);
        if (first && t.section != Section::Top) {
            switch (t.section) {
                case Section::Form:
                case Section::Menu:
                case Section::Lookup: {
                    opened_ = usedOwner(all, i, t);
                    if (!opened_) break;
                    const char* table = t.section == Section::Form   ? "form"
                                        : t.section == Section::Menu ? "menu"
                                                                     : "lookup";
                    const std::string title =
                        t.section == Section::Lookup
                            ? std::string(terms::lookupName(t.element))
                            : std::string(table) + " " + std::to_string(t.element);
                    // The name carries the number, because unchanged forms are left out and the
                    // first [[form]] in the text can be form 3. Lines and items state theirs for
                    // the same reason.
                    out_ += "\n" + headerComment(t) + "\n[[" + table +
                            "]]\nname = " + terms::quoteText(title) + "\n";
                    break;
                }
                case Section::Line:
                case Section::Item:
                    opened_ = usedGroup(all, i);
                    if (!opened_) break;
                    out_ += t.section == Section::Line ? "\n[[form.line]]\nline = "
                                                       : "\n[[menu.item]]\nitem = ";
                    out_ += std::to_string(t.sub) + "\n";
                    break;
                default:
                    opened_ = usedGroup(all, i);
                    if (opened_) out_ += "\n" + headerComment(t) + "\n[" + t.table + "]\n";
                    break;
            }
        }
        if (!present_[i]) return;
        out_ += keyFor(t, file_.design) + " = " + tomlValue(t, *present_[i]) + "\n";
    }

    // One [runtime] table with dotted keys (form1.current_line), after every other key.
    void emitRuntime(const Term& t, std::size_t i) {
        if (!present_[i]) return;
        if (!runtimeOpened_) {
            runtimeOpened_ = true;
            out_ +=
                "\n# Set when the design was tried in the simulator or downloaded, and sent to "
                "the\n# terminal as they are: the current line and selected item, the counts "
                "derived.\n[runtime]\n";
        }
        // Drops the table name up to its first dot. Without a dot, npos + 1 wraps to 0 and the
        // whole name stays.
        out_ += t.table.substr(t.table.find('.') + 1) + "." + t.key + " = " +
                tomlValue(t, *present_[i]) + "\n";
    }

    // The bytes where the file differs from what the keys above build.
    void emitResidue() {
        const auto& all = terms::designTerms();
        ApplicationTemplate built = terms::newDesign();
        terms::Mask mask{};
        // Rebuilds the design as the written keys alone would give it, and notes in `mask` which
        // bits they state.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (present_[i]) terms::writeTerm(all[i], *present_[i], built, mask);
        const std::vector<std::uint8_t> made = savedFile(built);
        const std::vector<std::uint8_t> plain = savedFile(terms::newDesign());
        const std::vector<std::uint8_t>& want = file_.bytes;

        std::string entries;
        std::size_t at = 0;
        while (at < want.size()) {
            // Past the end of the rebuilt file only non-zero bytes count; the size line stands for
            // the zeros.
            const bool differs = at >= made.size() ? want[at] != 0 : made[at] != want[at];
            if (!differs) {
                ++at;
                continue;
            }
            std::string hex;
            const std::size_t start = at;
            // An entry ends at the first equal byte or after 16, so 20 differing bytes from offset
            // 100 give the entries 100 and 116.
            for (; at < want.size() && at - start < 16 &&
                   (at >= made.size() ? want[at] != 0 : made[at] != want[at]);
                 ++at) {
                // Bits a key states are carried as a new design holds them, so that taking
                // the key out later gives the new design's value, not this file's.
                std::uint8_t b = want[at];
                if (at >= kSignatureSize && at < kSignatureSize + sizeof(ApplicationTemplate)) {
                    // Say the file has 0x85, a new design 0x02, and a key states the low four
                    // bits: 0x80 | 0x02 is written as 82, and the 5 has to come from the key.
                    const std::uint8_t m = mask[at - kSignatureSize];
                    b = static_cast<std::uint8_t>((b & ~m) | (plain[at] & m));
                }
                char pair[4];
                std::snprintf(pair, sizeof pair, "%02X", b);
                hex.append(hex.empty() ? "" : " ")
                    .append(pair);  // not "" + ...: a false -Wrestrict at -O3
            }
            entries += std::to_string(start) + " = \"" + hex + "\"\n";
        }
        // A file of the usual size that the keys rebuild in full gets no residue table. One of
        // another size gets it even without entries, to state the size.
        if (entries.empty() && want.size() == kTemplateFileSize) return;
        out_ +=
            "\n# Bytes the keys above do not hold, by file offset, so that build gives back\n"
            "# this very file.\n[residue]\n";
        if (want.size() != kTemplateFileSize)
            out_ += "size = " + std::to_string(want.size()) + "\n";
        out_ += entries;
    }

    const DesignFile& file_;
    std::vector<std::optional<Value>> present_;
    std::string out_;
    bool opened_ = false;
    bool runtimeOpened_ = false;
};

}  // namespace

std::optional<DesignFile> designFromFile(const std::vector<std::uint8_t>& file) {
    if (file.size() < kSignatureSize ||
        (std::memcmp(file.data(), kSignatureWritten, kSignatureSize) != 0 &&
         std::memcmp(file.data(), kSignatureOld, kSignatureSize) != 0))
        return std::nullopt;
    DesignFile f;
    f.design = terms::newDesign();
    // A short file fills the front of the design and the rest keeps a new design's values. Bytes
    // beyond the design block are not copied here.
    const std::size_t n = std::min(file.size() - kSignatureSize, sizeof(ApplicationTemplate));
    std::memcpy(&f.design, file.data() + kSignatureSize, n);
    if (f.design.extra.marker != kExtraMarker) {
        // The upgraded design no longer matches the bytes that were read, so they are made again
        // from it; the text then describes the upgraded file, not the old one.
        upgradeOldTemplate(f.design);
        f.upgraded = true;
        f.bytes = savedFile(f.design);
    } else {
        f.bytes = file;
    }
    return f;
}

// If the bytes kept their run-time values, the writer would find them different from the rebuilt
// design and list them as residue.
DesignFile withoutRuntime(const DesignFile& file) {
    DesignFile out = file;
    out.design = terms::withoutRuntime(file.design);
    // The bytes of the design block as the design now has them; a short file keeps its length.
    const auto* design = reinterpret_cast<const std::uint8_t*>(&out.design);
    for (const Term& t : terms::designTerms())
        if (t.runtime && kSignatureSize + t.offset < out.bytes.size())
            out.bytes[kSignatureSize + t.offset] = design[t.offset];
    return out;
}

std::string designText(const DesignFile& file, const TextOptions& options) {
    // The temporary lives until the end of the full expression, past the call of write, as the
    // reference inside TextWriter needs.
    if (!options.runtime) return TextWriter(withoutRuntime(file)).write(options);
    return TextWriter(file).write(options);
}

std::string formatError(std::string_view path, const TextError& e) {
    return std::string(path) + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) +
           ": error: " + e.message;
}

Result<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
    // Opened without waiting (a FIFO would hang the open); only a regular file is read.
    InputFile input;
    if (Status opened = input.open(path); !opened) return opened;
    const int fd = input.fd();
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            const int error = errno;
            return Status::fromErrno(error);
        }
        if (r == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + r);
        // Tested after each block: a file of exactly the limit passes, and a longer one is given
        // up at most one buffer past it.
        if (bytes.size() > kMaxDesignFileSize) {
            return Status::failure("larger than a design can be (" +
                                   std::to_string(kMaxDesignFileSize) + " bytes)");
        }
    }
    return bytes;
}

bool hasTemplateFileName(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view end = path.substr(path.size() - 4);
    // Setting bit 0x20 folds ASCII capitals to small letters (0x41 to 0x61) without a locale, so
    // .atx, .ATX and .Atx all match.
    return end[0] == '.' && (end[1] | 0x20) == 'a' && (end[2] | 0x20) == 't' &&
           (end[3] | 0x20) == 'x';
}

// Looks at four bytes only, so true does not mean that designFromFile accepts the file, which
// compares a whole signature. Fewer than four bytes give false.
bool looksLikeTemplateFile(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "T2x-", 4) == 0;
}

}  // namespace kesta::text
