#pragma once
// Reads a written workbook back the way a spreadsheet would: unzip its parts and take the
// cells of the first sheet from its XML, shared strings resolved.

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace kesta::test {

struct SheetCell {
    bool text = false;  // a string cell; otherwise a number cell
    std::string value;  // the text as stored (XML entities undone), or the number's digits
    int style = 0;      // the cell's format index
};

inline std::string xlsxPart(const std::string& xlsx, const std::string& part) {
    return runProgram({"/usr/bin/unzip", "-p", xlsx, part}).out;
}

inline std::string xmlText(std::string s) {
    const std::vector<std::pair<std::string, std::string>> entities = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, from.size(), to);
    return s;
}

// The cells by reference ("A1", "B2", ...).
inline std::map<std::string, SheetCell> readSheet(const std::string& xlsx) {
    std::vector<std::string> strings;
    const std::string shared = xlsxPart(xlsx, "xl/sharedStrings.xml");
    const std::regex si("<si><t(?: xml:space=\"preserve\")?>([^<]*)</t></si>");
    for (auto it = std::sregex_iterator(shared.begin(), shared.end(), si);
         it != std::sregex_iterator(); ++it)
        strings.push_back(xmlText((*it)[1]));
    std::map<std::string, SheetCell> cells;
    const std::string sheet = xlsxPart(xlsx, "xl/worksheets/sheet1.xml");
    // Number cells and shared strings carry <v>; inline strings (written in constant-memory
    // mode) carry <is><t>.
    const std::regex c(
        "<c r=\"([A-Z]+[0-9]+)\"(?: s=\"([0-9]+)\")?(?: t=\"([a-zA-Z]+)\")?>"
        "(?:<v>([^<]*)</v>|<is><t(?: xml:space=\"preserve\")?>([^<]*)</t></is>)</c>");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), c);
         it != std::sregex_iterator(); ++it) {
        SheetCell cell;
        cell.style = (*it)[2].matched ? std::stoi((*it)[2]) : 0;
        const std::string type = (*it)[3];
        cell.text = type == "s" || type == "inlineStr";
        cell.value = type == "inlineStr" ? xmlText((*it)[5]) : std::string((*it)[4]);
        if (type == "s") cell.value = strings.at(std::stoul(cell.value));
        cells[(*it)[1]] = cell;
    }
    return cells;
}

}  // namespace kesta::test
