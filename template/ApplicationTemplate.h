#pragma once
// The application template: the whole design as fixed-size byte blocks.
//
// Every field of the design is one byte (or an array of bytes), so these structs ARE the
// format: the .ATX file and the program image are copies of their bytes. Nothing here may
// gain padding, a wider type or a virtual function; the static_asserts below pin every size
// and offset that the file and the terminal rely on. See template/FORMAT.md.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kesta {

// Where a form's Esc/Next or a menu item leads: 0 main menu, 1-10 forms, 11-20 menus.
using TargetCode = std::uint8_t;
inline constexpr TargetCode kTargetMain = 0;
inline constexpr TargetCode targetForm(int n) {
    return static_cast<TargetCode>(n);
}  // n 1-10
inline constexpr TargetCode targetMenu(int n) {
    return static_cast<TargetCode>(10 + n);
}  // n 1-10

inline constexpr int kFormCount = 10;
inline constexpr int kMenuCount = 10;
inline constexpr int kLookupCount = 3;
inline constexpr int kLineCount = 8;   // lines of a form
inline constexpr int kItemCount = 10;  // items of a menu

// Characters per line: 20 for the small font (font 0), 15 for the large font (font != 0).
inline constexpr int lineWidth(std::uint8_t font) {
    return font ? 15 : 20;
}
// Lines on screen: 8 for the small font, 4 for the large font.
inline constexpr int lineCount(std::uint8_t font) {
    return font ? 4 : 8;
}
// The longest input a form line takes: a new line's maxLength, and the bound the records are
// cleaned to.
inline constexpr std::uint8_t kInputLengthLimit = 50;

struct ComSettings {
    std::uint8_t portIndex;   // 0-5: COM1..COM6
    std::uint8_t speedIndex;  // 0-4: 115200, 57600, 38400, 19200, 9600 bit/s
};
static_assert(sizeof(ComSettings) == 2);

// Barcode reader settings; bytes 3, 4, 8 and 23 hold keyboard-wedge fields. The bits are
// addressed by byte index and bit number (bit 7 most significant), see BitField.h.
struct BarcodeSettings {
    std::uint8_t bytes[24];
};
static_assert(sizeof(BarcodeSettings) == 24);

struct MenuRecord {
    std::uint8_t font;              // 0 small, 1 large
    std::uint8_t captionOn;         // 1 = caption shown above the items
    char caption[21];               // at most 20 characters whatever the font
    char itemName[kItemCount][21];  // at most lineWidth characters
    TargetCode escTarget;
    TargetCode itemNext[kItemCount];
    std::uint8_t saveCaption;
    std::uint8_t saveSelectedItem;
    std::uint8_t passDown;
    std::uint8_t itemCount;     // derived: non-blank item names
    std::uint8_t selectedItem;  // run-time: highlighted item, 0-based
    std::uint8_t reserved;
};
static_assert(sizeof(MenuRecord) == 250);
static_assert(offsetof(MenuRecord, caption) == 2);
static_assert(offsetof(MenuRecord, itemName) == 23);
static_assert(offsetof(MenuRecord, escTarget) == 233);
static_assert(offsetof(MenuRecord, itemNext) == 234);
static_assert(offsetof(MenuRecord, saveCaption) == 244);
static_assert(offsetof(MenuRecord, saveSelectedItem) == 245);
static_assert(offsetof(MenuRecord, passDown) == 246);
static_assert(offsetof(MenuRecord, itemCount) == 247);
static_assert(offsetof(MenuRecord, selectedItem) == 248);
static_assert(offsetof(MenuRecord, reserved) == 249);

// Data type codes of a form line.
enum DataType : std::uint8_t {
    kTypeNil = 0,
    kTypeText = 1,
    kTypeInteger = 2,
    kTypeReal = 3,
    kTypeLetter = 4,
    kTypeFixedData = 5,
    kTypePrompt = 6,
    kTypeLookup = 7,
    kTypeExtension = 8,
    kTypeBoolean = 9,
    kTypeCounter = 10,
};

struct FormRecord {
    std::uint8_t font;  // 0 small (8 x 20), 1 large (4 x 15)
    TargetCode escTarget;
    TargetCode nextTarget;
    std::uint8_t dateStamp;
    std::uint8_t timeStamp;
    std::uint8_t recordAction;
    std::uint8_t lookupFile;  // 0 nil, 1-3 lookup file
    std::uint8_t lineLookup[kLineCount];
    std::uint8_t dataType[kLineCount];
    char prompt[kLineCount][21];
    std::uint8_t inputSource[kLineCount];  // 0 reader, 1 keypad, 2 both
    std::uint8_t minLength[kLineCount];
    std::uint8_t maxLength[kLineCount];
    std::uint8_t fixLength[kLineCount];
    std::uint8_t alignment[kLineCount];
    std::uint8_t fixedLength[kLineCount];
    std::uint8_t initialFlag[kLineCount];  // on a lookup line: "Save field data"
    char initialText[kLineCount][10];
    std::uint8_t prefixFlag[kLineCount];
    char prefixCode[kLineCount][10];
    std::uint8_t suffixFlag[kLineCount];
    char suffixCode[kLineCount][10];
    std::uint8_t partialFlag[kLineCount];
    std::uint8_t partialStart[kLineCount];
    std::uint8_t partialMaxLength[kLineCount];
    std::uint8_t leadingFlag[kLineCount];
    char leadingCode[kLineCount][6];     // up to 6 characters: a full slot has no terminator
    std::uint8_t autoEnter[kLineCount];  // 0 No, 1 Scan+ENTER, 2 ENTER+Scan
    std::uint8_t reserved[kLineCount];
    std::uint8_t lastInputLine;  // derived: 1-8, 0 if none
    std::uint8_t currentLine;    // run-time: line under entry in the simulator
};
static_assert(sizeof(FormRecord) == 601);
static_assert(offsetof(FormRecord, lineLookup) == 7);
static_assert(offsetof(FormRecord, dataType) == 15);
static_assert(offsetof(FormRecord, prompt) == 23);
static_assert(offsetof(FormRecord, inputSource) == 191);
static_assert(offsetof(FormRecord, minLength) == 199);
static_assert(offsetof(FormRecord, maxLength) == 207);
static_assert(offsetof(FormRecord, fixLength) == 215);
static_assert(offsetof(FormRecord, alignment) == 223);
static_assert(offsetof(FormRecord, fixedLength) == 231);
static_assert(offsetof(FormRecord, initialFlag) == 239);
static_assert(offsetof(FormRecord, initialText) == 247);
static_assert(offsetof(FormRecord, prefixFlag) == 327);
static_assert(offsetof(FormRecord, prefixCode) == 335);
static_assert(offsetof(FormRecord, suffixFlag) == 415);
static_assert(offsetof(FormRecord, suffixCode) == 423);
static_assert(offsetof(FormRecord, partialFlag) == 503);
static_assert(offsetof(FormRecord, partialStart) == 511);
static_assert(offsetof(FormRecord, partialMaxLength) == 519);
static_assert(offsetof(FormRecord, leadingFlag) == 527);
static_assert(offsetof(FormRecord, leadingCode) == 535);
static_assert(offsetof(FormRecord, autoEnter) == 583);
static_assert(offsetof(FormRecord, reserved) == 591);
static_assert(offsetof(FormRecord, lastInputLine) == 599);
static_assert(offsetof(FormRecord, currentLine) == 600);

struct LookupDefinition {
    std::uint8_t memberLength;
    std::uint8_t fieldCount;      // 0-8
    std::uint8_t keyField;        // 0-7
    std::uint8_t fieldOffset[8];  // 1-based
    std::uint8_t fieldLength[8];
};
static_assert(sizeof(LookupDefinition) == 19);
static_assert(offsetof(LookupDefinition, fieldOffset) == 3);
static_assert(offsetof(LookupDefinition, fieldLength) == 11);

// A prompt or message page: Rows text rows of Width bytes (the width includes the NUL).
template <int Rows, int Width>
struct MessagePage {
    static constexpr int rows = Rows;
    static constexpr int width = Width;
    char row[Rows][Width];
};

struct SystemSettingsBlock {
    std::uint8_t uploadPort;         // 0 RS-232 / Cradle, 1 IR, 2 IrDA, 3 Keyboard Wedge
    std::uint8_t downloadPort;       // 0 RS-232 / Cradle, 1 IR, 2 IrDA
    std::uint8_t transmissionSpeed;  // 0 115200 ... 4 9600
    std::uint8_t lcdBacklight;       // 0 off, 1 on
    std::uint8_t fixedValue;         // always kSettingsFixedValue
    std::uint8_t dataDeletion;       // 0 manually, 1 automatically
    std::uint8_t recordPrompting;    // 0 yes, 1 no
    std::uint8_t reserved;
    std::uint8_t securityChecks[6];
    std::uint8_t settingChecks[6];
};
static_assert(sizeof(SystemSettingsBlock) == 20);
static_assert(offsetof(SystemSettingsBlock, fixedValue) == 4);
static_assert(offsetof(SystemSettingsBlock, securityChecks) == 8);
static_assert(offsetof(SystemSettingsBlock, settingChecks) == 14);
// Byte 4 of the settings: a value of the terminal's own that no editor changes; a new
// template holds it and the image always sends it.
inline constexpr std::uint8_t kSettingsFixedValue = 50;

struct ExtraSettingsBlock {
    std::uint8_t marker;  // 0x40 in a current template
    std::uint8_t addReturnLineFeed;
    std::uint8_t delimiter[kLookupCount];      // 0 = fixed-length fields
    std::uint8_t lookupUpload[kLookupCount];   // 1 = may be uploaded
    std::uint8_t noMatchAction[kLookupCount];  // 0-3
    std::uint8_t separateDataFiles;
    std::uint8_t reserved[2];
};
static_assert(sizeof(ExtraSettingsBlock) == 14);
static_assert(offsetof(ExtraSettingsBlock, delimiter) == 2);
static_assert(offsetof(ExtraSettingsBlock, lookupUpload) == 5);
static_assert(offsetof(ExtraSettingsBlock, noMatchAction) == 8);
static_assert(offsetof(ExtraSettingsBlock, separateDataFiles) == 11);
inline constexpr std::uint8_t kExtraMarker = 0x40;

struct ApplicationTemplate {
    ComSettings comSettings;
    std::uint8_t startFrom;  // 0 form 1, 1 menu 1
    BarcodeSettings barcode;
    MenuRecord menus[kMenuCount];
    FormRecord forms[kFormCount];
    LookupDefinition lookups[kLookupCount];
    std::uint8_t fieldDelimiters[2];
    MessagePage<4, 16> welcomePage;
    MessagePage<4, 16> mainMenuPage;
    MessagePage<8, 21> utilityMenuPage;
    MessagePage<4, 16> deleteMenuPage;
    MessagePage<4, 16> confirmPage;
    MessagePage<4, 16> memoryPage;
    MessagePage<4, 16> lookupDownloadPage;
    MessagePage<8, 21> systemSettingsPage;
    MessagePage<8, 21> uploadMenuPage;
    MessagePage<8, 21> downloadMenuPage;
    MessagePage<5, 21> baudRatePage;
    MessagePage<4, 21> backlightPage;
    MessagePage<4, 21> dataErasePage;
    MessagePage<4, 21> recordPromptPage;
    MessagePage<8, 21> viewSettingsPage;
    MessagePage<4, 16> connectingMessages;
    MessagePage<5, 21> errorMessages;
    MessagePage<7, 16> miscMessages;
    SystemSettingsBlock systemSettings;
    char password[10];  // up to 10 characters; a full password has no terminator
    ExtraSettingsBlock extra;
};

// Offsets in the template equal the .ATX offsets minus the 8-byte signature.
inline constexpr std::size_t kSignatureSize = 8;
#define KESTA_FILE_OFFSET(member, at) \
    static_assert(offsetof(ApplicationTemplate, member) + kSignatureSize == (at))
KESTA_FILE_OFFSET(comSettings, 8);
KESTA_FILE_OFFSET(startFrom, 10);
KESTA_FILE_OFFSET(barcode, 11);
KESTA_FILE_OFFSET(menus, 35);
KESTA_FILE_OFFSET(forms, 2535);
KESTA_FILE_OFFSET(lookups, 8545);
KESTA_FILE_OFFSET(fieldDelimiters, 8602);
KESTA_FILE_OFFSET(welcomePage, 8604);
KESTA_FILE_OFFSET(mainMenuPage, 8668);
KESTA_FILE_OFFSET(utilityMenuPage, 8732);
KESTA_FILE_OFFSET(deleteMenuPage, 8900);
KESTA_FILE_OFFSET(confirmPage, 8964);
KESTA_FILE_OFFSET(memoryPage, 9028);
KESTA_FILE_OFFSET(lookupDownloadPage, 9092);
KESTA_FILE_OFFSET(systemSettingsPage, 9156);
KESTA_FILE_OFFSET(uploadMenuPage, 9324);
KESTA_FILE_OFFSET(downloadMenuPage, 9492);
KESTA_FILE_OFFSET(baudRatePage, 9660);
KESTA_FILE_OFFSET(backlightPage, 9765);
KESTA_FILE_OFFSET(dataErasePage, 9849);
KESTA_FILE_OFFSET(recordPromptPage, 9933);
KESTA_FILE_OFFSET(viewSettingsPage, 10017);
KESTA_FILE_OFFSET(connectingMessages, 10185);
KESTA_FILE_OFFSET(errorMessages, 10249);
KESTA_FILE_OFFSET(miscMessages, 10354);
KESTA_FILE_OFFSET(systemSettings, 10466);
KESTA_FILE_OFFSET(password, 10486);
KESTA_FILE_OFFSET(extra, 10496);
#undef KESTA_FILE_OFFSET
inline constexpr std::size_t kTemplateBlocksSize = 10502;  // blocks 2 to 29 of the file
static_assert(sizeof(ApplicationTemplate) == kTemplateBlocksSize);
static_assert(offsetof(ApplicationTemplate, miscMessages) + sizeof(MessagePage<7, 16>) -
                  offsetof(ApplicationTemplate, welcomePage) ==
              1862);

// The one design of a run, with the two pieces of state kept beside it.
struct TemplateStore {
    ApplicationTemplate data{};   // all zero before newTemplate runs
    bool modified = false;        // changed through the editor sheet and not saved since
    std::string currentFileName;  // file read from or last written to; empty when none
};

}  // namespace kesta
