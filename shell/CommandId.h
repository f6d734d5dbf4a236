#pragma once
// The generator's commands, numbered by kind: 1010-1090 file, 2000-2100 edit and settings,
// 3020-3050 transfers and received data, 9030 About, 9040 Help. The context menu, the shortcuts and
// the simulator's request for New all reach the main window as one of these.

namespace kesta::shell {

enum class CommandId : int {
    New = 1010,
    Open = 1020,
    Save = 1030,
    SaveAs = 1040,
    Exit = 1090,
    Edit = 2000,
    ComSettings = 2100,
    DownloadProgram = 3020,
    DownloadProgramIr = 3021,
    ReceiveData = 3030,
    ReceiveDataIr = 3031,
    DownloadLookup = 3040,
    DownloadLookupIr = 3041,
    ViewDataFile = 3050,
    OpenRecords = 3051,  // the records store's query in the data viewer
    About = 9030,
    Help = 9040,
};

}  // namespace kesta::shell
