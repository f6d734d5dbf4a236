#pragma once
// Every field of a design as (path, value) pairs, for `kesta-cli dump` and for tools that
// name a place of a design (`kesta-cli check`). The output is stable, so two designs can
// be compared line by line.
//
// Paths: forms, menus, lines, items, lookup files, lookup fields and page rows count from
// 1 as the editors and the terminal do (`forms[1].lines[3].dataType`, `menus[2].caption`);
// raw bytes of the barcode block count from 0 as their layout does (`barcode.bytes[0]`).
// Values: numbers in decimal with the label of their code list when it has one
// (`1 (text)`); texts in double quotes, never read past their slot, with `"`, `\` and every
// byte outside 0x20-0x7E written as `\"`, `\\` and `\xHH`.

#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/CodeLists.h"
#include "template/PageTable.h"

namespace kesta::dump {

struct Entry {
    std::string path;
    std::string value;
};

struct Options {
    bool showPassword = false;  // otherwise only the password's length is shown
};

std::vector<Entry> dumpTemplate(const ApplicationTemplate& t, const Options& options = {});

// "path = value"
std::string formatEntry(const Entry& e);

// Value forms.
std::string quoteText(std::string_view text);
std::string codedValue(unsigned value, codes::Labels list);

// Places (numbers from 1).
std::string formPlace(int form);                      // forms[F]
std::string formLinePlace(int form, int line);        // forms[F].lines[L]
std::string menuPlace(int menu);                      // menus[M]
std::string menuItemPlace(int menu, int item);        // menus[M].items[I]
std::string lookupPlace(int lookup);                  // lookups[L]
std::string lookupFieldPlace(int lookup, int field);  // lookups[L].fields[K]
std::string pageRowPlace(PageId page, int row);       // welcomePage.rows[R]

// A label as a path component: "Code 39 Full ASCII" -> "code39FullASCII".
std::string identifierOf(std::string_view label);

}  // namespace kesta::dump
