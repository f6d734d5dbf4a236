#pragma once
// The 18 prompt and message pages: one table that the page editors, the program image and
// the simulator read instead of repeating names, sizes or default texts.

#include <array>
#include <cstddef>
#include <string_view>

#include "template/ApplicationTemplate.h"

namespace kesta {

enum class PageId {
    Welcome,
    MainMenu,
    UtilityMenu,
    DeleteMenu,
    Confirm,
    Memory,
    LookupDownload,
    SystemSettings,
    UploadMenu,
    DownloadMenu,
    BaudRate,
    Backlight,
    DataErase,
    RecordPrompt,
    ViewSettings,
    Connecting,
    ErrorMessages,
    MiscMessages,
};
inline constexpr int kPageCount = 18;

struct PageInfo {
    PageId id;
    std::string_view name;          // member name, e.g. "welcomePage"
    std::string_view resourceName;  // editor dialog resource, e.g. "WelcomePageDlg"
    std::string_view editorTitle;   // e.g. "Welcome page (4x15)"
    int rows;
    int width;                                 // bytes per row, terminator included (16 or 21)
    int rowsShown;                             // rows 1..rowsShown appear in the editor
    unsigned fixedRowMask;                     // bit r-1 set: row r is fixed text, shown disabled
    std::size_t offset;                        // offset of the block in ApplicationTemplate
    std::array<std::string_view, 8> defaults;  // default rows, each width - 1 characters
    int otherLabelRow;                         // 1-based row labelled otherLabel; 0 none
    std::string_view otherLabel;

    // The editor's label of row r (1-based): its default text, but on otherLabelRow.
    std::string_view label(int row) const {
        return row == otherLabelRow ? otherLabel : defaults[static_cast<std::size_t>(row - 1)];
    }
};

// The table, in template and file order.
const std::array<PageInfo, kPageCount>& pageTable();
const PageInfo& pageInfo(PageId id);

// Row r (1-based) of a page, as a pointer into the template.
char* pageRow(ApplicationTemplate& t, PageId id, int row);
const char* pageRow(const ApplicationTemplate& t, PageId id, int row);

// Writes the default texts into every row of a page, each with its terminator.
void writeDefaultRows(ApplicationTemplate& t, PageId id);

}  // namespace kesta
