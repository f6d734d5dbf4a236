#pragma once
// The six transfer commands of the main window. The window only starts them; each reports
// its own results. LinkTransfers runs them over the serial link; tests replace it.

namespace kesta::shell {

class TransferCommands {
public:
    virtual ~TransferCommands() = default;
    // `viaIr`: through the serial IR transceiver instead of RS-232 or IrDA.
    virtual void downloadProgram(bool viaIr) = 0;
    virtual void downloadLookupFile(bool viaIr) = 0;
    virtual void receiveData(bool viaIr) = 0;
};

}  // namespace kesta::shell
