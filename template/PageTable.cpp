#include "template/PageTable.h"

#include <cstddef>
#include <cstring>

#include "ui/Translatable.h"

namespace kesta {
namespace {

// The rows after `fixed` are the default texts; the editor labels each row with its default,
// but for the row given to KESTA_PAGE_LABEL.
#define KESTA_PAGE_LABEL(member, id, res, title, shown, fixed, labelRow, label, ...)  \
    PageInfo {                                                                        \
        PageId::id, #member, res, title, decltype(ApplicationTemplate::member)::rows, \
            decltype(ApplicationTemplate::member)::width, shown, fixed,               \
            offsetof(ApplicationTemplate, member), __VA_ARGS__, labelRow, label       \
    }
// For pages whose labels are all default texts: row 0 matches no 1-based row, so label() does not
// pick the empty otherLabel. The texts come last in the argument list because the preprocessor
// splits a braced list at its commas, and only __VA_ARGS__ can gather them again.
#define KESTA_PAGE(member, id, res, title, shown, fixed, ...) \
    KESTA_PAGE_LABEL(member, id, res, title, shown, fixed, 0, {}, __VA_ARGS__)

// Blank rows at full width: 15 characters fill a 16-byte row and 20 fill a 21-byte row, each
// leaving one byte for the terminator.
constexpr std::string_view k15 = "               ";
constexpr std::string_view k20 = "                    ";

const std::array<PageInfo, kPageCount> kPages = {{
    KESTA_PAGE(welcomePage, Welcome, "WelcomePageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Welcome page (4x15)"), 4, 0b1001,
               {"   DAVENTRIX   ", "  Application  ", "   Generator   ", "  Version 4.10 "}),
    KESTA_PAGE(mainMenuPage, MainMenu, "MainPageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Main menu (3x15)"), 3, 0,
               {"1.Collect data ", "2.Upload data  ", "3.Utilities    ", k15}),
    KESTA_PAGE(utilityMenuPage, UtilityMenu, "UtilityPageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Utility menu (8x20)"), 8, 0,
               {"1. System Settings  ", "2. Browse Data      ", "3. Delete Data      ",
                "4. Reading Test     ", "5. Set Date & Time  ", "6. Download Program ",
                "7. Memory & Battery ", "8. Download Lookup  "}),
    KESTA_PAGE(deleteMenuPage, DeleteMenu, "DeletePageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Delete menu (4x15)"), 4, 0,
               {"Delete data:   ", "1. All data    ", "2. Last record ", "3. Cancel      "}),
    KESTA_PAGE(confirmPage, Confirm, "ConfirmPageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Confirm page (3x15)"), 3, 0,
               {"Are you sure?  ", "1. Yes         ", "2. No          ", k15}),
    KESTA_PAGE(memoryPage, Memory, "MemoryPageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Memory & Battery (4x15)"), 4, 0,
               {"Free RAM:      ", "Battery voltage", "Main  :        ", "Backup:        "}),
    KESTA_PAGE(lookupDownloadPage, LookupDownload, "LookupPageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Download Lookup (4x15)"), 4, 0,
               {"Download:      ", "1st lookup file", "2nd lookup file", "3rd lookup file"}),
    KESTA_PAGE(systemSettingsPage, SystemSettings, "SettingsPageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "System Settings (8x20)"), 8, 0,
               {"  [SYSTEM SETTINGS] ", "1.Set Upload Port   ", "2.Set Download Port ",
                "3.Transmission Speed", "4.LCD Backlight     ", "5.Data Deletion     ",
                "6.Record Prompting  ", "7.View Settings     "}),
    KESTA_PAGE(uploadMenuPage, UploadMenu, "UploadPageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Upload menu (8x20)"), 8, 0,
               {"Upload data via:    ", "1. RS-232 / Cradle  ", "2. IR Transceiver   ",
                "3. Standard IrDA    ", "4. Keyboard Wedge   ", k20, "[ Enter ] to select ",
                "[ ESC ]   to cancel "}),
    KESTA_PAGE_LABEL(downloadMenuPage, DownloadMenu, "DownloadPageDlg",
                     KESTA_TRANSLATE_NOOP("Editor", "Download menu (8x20)"), 8, 0, 1,
                     "Download new program",
                     {"Download new Program", "or Lookup files via:", "1. RS-232 / Cradle  ",
                      "2. IR Transceiver   ", "3. Standard IrDA    ", k20, "[ Enter ] to select ",
                      "[ ESC ]   to cancel "}),
    KESTA_PAGE(baudRatePage, BaudRate, "BaudRatePageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Baud rate menu (5x20)"), 5, 0,
               {"Baud rate:115200 bps", "Baud rate: 57600 bps", "Baud rate: 38400 bps",
                "Baud rate: 19200 bps", "Baud rate:  9600 bps"}),
    KESTA_PAGE(backlightPage, Backlight, "BacklightPageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Backlight setting (4x20)"), 4, 0,
               {"Turn OFF backlight  ", "Turn ON backlight   ", "Turn backlite off if",
                "idle for _0 seconds "}),
    KESTA_PAGE(dataErasePage, DataErase, "DataErasePageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Data erasing (4x20)"), 4, 0,
               {"Erase data after    ", "uploading:          ", "1. Manually         ",
                "2. Automatically    "}),
    KESTA_PAGE_LABEL(recordPromptPage, RecordPrompt, "RecordPromptPageDlg",
                     KESTA_TRANSLATE_NOOP("Editor", "Record prompt (4x20)"), 4, 0, 4,
                     " screen : __00 ms   ",
                     {" Turn ON  prompting ", " Turn OFF prompting ", " Prompt stay on the ",
                      " screen :   00 ms   "}),
    KESTA_PAGE(viewSettingsPage, ViewSettings, "ViewSettingsPageDlg",
               KESTA_TRANSLATE_NOOP("Editor", "View settings (8x20)"), 8, 0,
               {"  [SYSTEM SETTINGS] ", "Upload:             ", "Download:           ",
                "Baud rate:          ", "LCD backlight:      ", "Duration:           ",
                "Erase data:         ", "Prompt record:      "}),
    KESTA_PAGE(connectingMessages, Connecting, "ConnectingMsgDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Connecting messages (4x15)"), 4, 0,
               {"Connecting...  ", k15, "Press ESC to   ", "cancel.        "}),
    KESTA_PAGE(errorMessages, ErrorMessages, "ErrorMsgDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Error messages (5x20)"), 5, 0,
               {"Data type is wrong! ", "Data is too short!  ", "Data is too long!   ",
                "Wrong leading code! ", "Press any key...    "}),
    KESTA_PAGE(miscMessages, MiscMessages, "MiscMsgDlg",
               KESTA_TRANSLATE_NOOP("Editor", "Miscellaneous messages (7x15)"), 7, 0,
               {"Downloading... ", "Downloaded OK! ", "Download failed", "Please wait... ",
                "Sending data...", "Transfered:    ", "Done           "}),
}};
#undef KESTA_PAGE
#undef KESTA_PAGE_LABEL

}  // namespace

const std::array<PageInfo, kPageCount>& pageTable() {
    return kPages;
}

// `id` must be one of the enumerators: the cast gives the index directly, from 0 for Welcome to 17
// for MiscMessages.
const PageInfo& pageInfo(PageId id) {
    return kPages[static_cast<std::size_t>(id)];
}

char* pageRow(ApplicationTemplate& t, PageId id, int row) {
    const PageInfo& p = pageInfo(id);
    // Byte arithmetic from the start of the template: row 3 of a page 16 bytes wide lies at offset
    // + 2 * 16 = offset + 32. The row must be between 1 and the page's rows, or the pointer leaves
    // the page's block.
    return reinterpret_cast<char*>(&t) + p.offset + static_cast<std::size_t>((row - 1) * p.width);
}

const char* pageRow(const ApplicationTemplate& t, PageId id, int row) {
    // The other overload only computes an address and writes nothing, so const can be dropped for
    // the call; the result is const again.
    return pageRow(const_cast<ApplicationTemplate&>(t), id, row);
}

void writeDefaultRows(ApplicationTemplate& t, PageId id) {
    const PageInfo& p = pageInfo(id);
    for (int r = 1; r <= p.rows; ++r) {
        std::string_view text = p.defaults[static_cast<std::size_t>(r - 1)];
        char* row = pageRow(t, id, r);
        // The text has to fit in width - 1 bytes. A 15-character text in a 16-byte row puts the
        // terminator in the row's last byte; a longer one would run into the next row.
        std::memcpy(row, text.data(), text.size());
        row[text.size()] = '\0';
    }
}

}  // namespace kesta
