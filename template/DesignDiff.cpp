/*
 * Compares two designs and returns one text line for each difference found. diffDesigns walks the
 * shared term list once, showing each term in both designs as text and comparing the strings; menu
 * items and row tables go to diffItem and diffRows. diffResidue then compares the bits that no
 * term covers. The helpers append to one output vector, so lines come out in term order, residue
 * after them and run-time changes last.
 */
#include "template/DesignDiff.h"

#include <algorithm>
#include <cstdio>

#include "template/DesignTerms.h"
#include "template/TemplateFile.h"

namespace kesta::text {
namespace {

using terms::Kind;
using terms::Section;
using terms::Term;

std::string words(std::string key) {
    std::replace(key.begin(), key.end(), '_', ' ');
    return key;
}

// "start", "barcode.code39", "form 2 line 3: max length".
std::string nameOf(const Term& t, const ApplicationTemplate& d) {
    // altKey is set just on form-line terms, so element and sub are both at least 1 here and can
    // index forms. The caller passes the later design, so a line whose type changed is named by
    // its new type.
    std::string key = t.key;
    if (!t.altKey.empty() && d.forms[t.element - 1].dataType[t.sub - 1] == kTypeLookup)
        key = t.altKey;
    switch (t.section) {
        case Section::Top: return key;
        case Section::Table: return t.table + "." + key;
        default: return terms::placeOf(t) + ": " + words(key);
    }
}

std::string change(const std::string& name, const std::string& a, const std::string& b) {
    // "form 1: esc Main -> menu 1", but "start: form 1 -> menu 1"
    const bool placed = name.find(": ") != std::string::npos;
    return name + (placed ? " " : ": ") + a + " -> " + b;
}

// The range is half open, and bytes past the end are dropped; a run that starts past the end gives
// "(none)".
std::string hexOf(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
    if (from >= bytes.size()) return "(none)";
    std::string out;
    for (std::size_t i = from; i < to && i < bytes.size(); ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        out.append(out.empty() ? "" : " ").append(pair);  // not "" + ...: a false -Wrestrict at -O3
    }
    return out;
}

// Expects the name and next terms of the same item. An item with an empty name counts as absent:
// filling the name is an addition, shown with the new target, and emptying it a removal, shown
// with the old one. If both names are empty, a changed target is still reported.
void diffItem(const Term& name, const Term& next, const DesignFile& a, const DesignFile& b,
              std::vector<std::string>& out) {
    const std::string na = terms::showTerm(name, a.design), nb = terms::showTerm(name, b.design);
    const std::string ta = terms::showTerm(next, a.design), tb = terms::showTerm(next, b.design);
    const std::string place = terms::placeOf(name) + ": ";
    if (na == "\"\"" && nb != "\"\"") {
        out.push_back(place + "added " + nb + " -> " + tb);
    } else if (na != "\"\"" && nb == "\"\"") {
        out.push_back(place + "removed " + na + " -> " + ta);
    } else {
        if (na != nb) out.push_back(change(nameOf(name, b.design), na, nb));
        if (ta != tb) out.push_back(change(nameOf(next, b.design), ta, tb));
    }
}

void diffRows(const Term& t, const DesignFile& a, const DesignFile& b,
              std::vector<std::string>& out) {
    for (int r = 0; r < t.limit; ++r) {
        Term row = t;
        row.kind = Kind::Text;
        // With a width of 21, row 2 has r = 1 and starts 21 bytes after the table.
        row.offset = t.offset + static_cast<std::size_t>(r * t.width);
        // In a Rows term limit is the number of rows, so it must be replaced by a text length, one
        // less than the width.
        row.limit = t.width - 1;
        const std::string ra = terms::showTerm(row, a.design), rb = terms::showTerm(row, b.design);
        if (ra != rb)
            out.push_back(t.table + "." + t.key + " row " + std::to_string(r + 1) + ": " + ra +
                          " -> " + rb);
    }
}

// Bytes no term states: compared as they are, in runs.
void diffResidue(const DesignFile& a, const DesignFile& b, std::vector<std::string>& out) {
    terms::Mask covered{};
    for (const Term& t : terms::designTerms()) terms::termCoverage(t, covered);
    // Returns -1 past the end, which no real byte can equal. The signature and bytes behind the
    // template have no mask and are compared whole.
    auto free = [&](const std::vector<std::uint8_t>& f, std::size_t at) -> int {
        if (at >= f.size()) return -1;
        std::uint8_t m = 0;
        if (at >= kSignatureSize && at < kSignatureSize + sizeof(ApplicationTemplate))
            m = covered[at - kSignatureSize];
        return f[at] & ~m;
    };
    // A short file has no bytes past its end (its design takes them from a new one): past the
    // shorter end only what lies beyond a whole file is compared.
    const std::size_t end = std::max(a.bytes.size(), b.bytes.size());
    const std::size_t shorter = std::min(a.bytes.size(), b.bytes.size());
    for (std::size_t at = 0; at < end;) {
        if (at >= shorter && at < kTemplateFileSize) {
            at = kTemplateFileSize;
            continue;
        }
        if (free(a.bytes, at) == free(b.bytes, at)) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        // A run stops after 16 bytes; a longer difference goes on in another line.
        while (at < end && at - start < 16 && !(at >= shorter && at < kTemplateFileSize) &&
               free(a.bytes, at) != free(b.bytes, at))
            ++at;
        out.push_back("residue " + std::to_string(start) + ": " + hexOf(a.bytes, start, at) +
                      " -> " + hexOf(b.bytes, start, at));
    }
    if (a.bytes.size() != b.bytes.size())
        out.push_back("residue size: " + std::to_string(a.bytes.size()) + " -> " +
                      std::to_string(b.bytes.size()));
}

}  // namespace

std::vector<std::string> diffDesigns(const DesignFile& a, const DesignFile& b,
                                     const DiffOptions& options) {
    std::vector<std::string> out, runtime;
    const auto& all = terms::designTerms();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Term& t = all[i];
        if (t.runtime) {
            const std::string va = terms::showTerm(t, a.design), vb = terms::showTerm(t, b.design);
            if (va != vb && !options.ignoreRuntime)
                runtime.push_back(change(nameOf(t, b.design), va, vb));
            continue;
        }
        if (t.kind == Kind::Rows) {
            diffRows(t, a, b, out);
            continue;
        }
        // Relies on addMenus placing an item's next directly after its name.
        if (t.section == Section::Item && t.key == "name" && i + 1 < all.size()) {
            diffItem(t, all[i + 1], a, b, out);
            ++i;  // the item's next went with it
            continue;
        }
        const std::string va = terms::showTerm(t, a.design), vb = terms::showTerm(t, b.design);
        if (va == vb) continue;
        if (t.secret)
            out.push_back(nameOf(t, b.design) + ": changed");
        else
            out.push_back(change(nameOf(t, b.design), va, vb));
    }
    diffResidue(a, b, out);
    if (!runtime.empty()) {
        out.push_back(kRuntimeHeading);
        out.insert(out.end(), runtime.begin(), runtime.end());
    }
    return out;
}

}  // namespace kesta::text
