#pragma once
// The design check behind `kesta-cli check` and the editor's findings panel: what the
// editors accept on purpose but the terminal or the simulator will not do as the designer
// meant.
//
// Errors are designs that cannot start, or that give the terminal something it cannot
// follow or that spoils collected or looked-up data. Warnings are designs that run, but
// show or offer something other than what was most likely meant. Every finding has a
// stable code (template/CHECKS.md lists them all), a place in the words of the text form
// (`form 2 line 3: prefix code`, `menu 1 item 4`) and the path `kesta-cli dump` prints
// (`forms[2].lines[3].prefixCode`).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/DesignTerms.h"

namespace kesta::check {

enum class Severity { Warning, Error };

// One code of a check. Codes never change meaning once released; a check that goes away
// leaves its code unused.
struct CheckCode {
    std::string_view code;  // "K101"
    Severity severity;
    std::string_view summary;  // one line: what it means
};

// Where a finding lies, as the text form names it: the table (form, line, menu, item, lookup
// file, or the keys before any table), its numbers from 1 and the key, "" for the whole
// table. A finding in a lookup file names the file and its line instead.
struct Place {
    terms::Section section = terms::Section::Top;
    int element = 0;   // form, menu or lookup file
    int sub = 0;       // line or item; a lookup file's field (no part of the words); in a lookup
                       // file's finding its line (0: the whole file)
    std::string key;   // "prompt", "next", "member_length", "start"
    std::string file;  // a lookup file's name, for its findings
};

struct Finding {
    std::string code;
    Severity severity = Severity::Warning;
    Place place;
    std::string path;  // as `kesta-cli dump` names it
    std::string text;
};

// Every code the design check gives, in code order.
std::span<const CheckCode> designCheckCodes();

// Every finding for the design, in a stable order: the start item, menus 1-10, forms 1-10,
// lookup files 1-3, the password. The template itself is not changed; the check looks at
// the forms as a download cleans them.
std::vector<Finding> checkDesign(const ApplicationTemplate& t);

bool hasErrors(const std::vector<Finding>& findings);

// "warning" or "error".
std::string_view severityName(Severity s);

// The place in the text form's words: "start", "form 2", "form 2 line 3: prefix code",
// "menu 1 item 4", "1st lookup file: key field", "ITEMS.TXT:4".
std::string placeText(const Place& p);

// "FILE: PLACE: warning|error: TEXT [CODE]"
std::string formatFinding(std::string_view file, const Finding& f);

// Leaves out the findings whose code is listed.
void ignoreCodes(std::vector<Finding>& findings, const std::vector<std::string>& codes);

}  // namespace kesta::check
