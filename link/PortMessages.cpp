/*
 * Turns a transfer's failure message into one that names the port and says what to check.
 * withPortLine looks up the message's first line in a fixed table, which sorts different wordings
 * into kinds of trouble, and then picks the advice by kind and by whether the port vanished. For a
 * failed open, openAdvice builds the advice from the reason in the message. A message whose first
 * line is not in the table passes through unchanged.
 */
#include "link/PortMessages.h"

#include <array>

namespace kesta::link {
namespace {

enum class Trouble {
    CannotOpen,
    NoCommand,
    SendFailed,
    Full,
    NoTransceiver,
    Settings,
    NoUpload,
    NotUnderstood,
    Lost
};

// The first line is compared whole, case and punctuation included, so a message reworded where it
// is raised must be changed here too, or it loses its port line.
struct Known {
    std::string_view firstLine;
    Trouble trouble;
};

// The first lines of the failure messages of the downloads (both dialects) and the receive.
constexpr std::array<Known, 13> kKnown{{
    {"Can't open the COM port!", Trouble::CannotOpen},
    {"Fail to open COM port", Trouble::CannotOpen},
    {"Terminal is not ready!", Trouble::NoCommand},
    {"Error on downloading!", Trouble::SendFailed},
    {"Memory full for Terminal!", Trouble::Full},
    {"Failed to set IR device!", Trouble::NoTransceiver},
    {"Can't set the IR device !!!", Trouble::NoTransceiver},
    {"Can't set IR device!", Trouble::NoTransceiver},
    {"Error on setting communication state", Trouble::Settings},
    {"Failed to set communication state", Trouble::Settings},
    {"Time out!", Trouble::NoUpload},
    {"Failed to establish connection!", Trouble::NotUnderstood},
    {"Connection lost!", Trouble::Lost},
}};

// The reason a port open failed, from the line "DEVICE: reason" the opening wrote.
std::string openAdvice(std::string_view rest) {
    // The last ": " is taken, so a colon earlier in the line does not cut the reason short.
    // "/dev/ttyUSB0: permission denied" gives "permission denied"; without a separator the whole
    // text is the reason.
    const std::size_t colon = rest.rfind(": ");
    const std::string reason(colon == std::string_view::npos ? rest : rest.substr(colon + 2));
    // A process its lock file names: the port is said to be in use by it, in those words.
    if (reason.starts_with("in use by process "))
        return "is " + reason + "; close that program, then try again.";
    // The reasons are matched as exact text. An unknown one is still shown, with the general
    // advice after it.
    std::string advice;
    if (reason == "no such device")
        advice = "is the adapter plugged in? Its device is chosen in the COM port settings.";
    else if (reason == "permission denied")
        advice = "add your user to the group dialout, then log in again.";
    else if (reason == "in use by another program")
        advice = "close the other program that uses it.";
    else if (reason == "not a serial port")
        advice = "choose a serial device in the COM port settings.";
    else
        advice = "check the device.";
    // Starts with a verb because the caller puts the port's name in front. An empty reason gives
    // "cannot be opened; check the device."
    return (reason.empty() ? std::string("cannot be opened") : "cannot be opened: " + reason) +
           "; " + advice;
}

}  // namespace

std::string withPortLine(std::string_view message, const TransferTarget& target) {
    const std::size_t end = message.find('\n');
    const std::string_view first = message.substr(0, end);
    // Without a line break the rest must be set empty by hand: npos + 1 wraps to 0, and the substr
    // would return the whole message as its own rest.
    const std::string_view rest =
        end == std::string_view::npos ? std::string_view() : message.substr(end + 1);
    const Known* known = nullptr;
    for (const Known& k : kKnown)
        if (k.firstLine == first) known = &k;
    if (!known) return std::string(message);
    const std::string port = target.label();
    // The line the link adds when the port vanished under the transfer.
    const bool vanished = rest.find("the port went away") != std::string_view::npos;
    // A message that says more than the link's device line keeps what it says, and the
    // port is named after it.
    if (!rest.empty() && !vanished && known->trouble != Trouble::CannotOpen)
        return std::string(message) + "\nPort: " + port;
    // What gets here has no further lines, tells of a vanished port or is a failed open. Those
    // further lines are not copied to the result; the new line says their content in other words.
    std::string line;
    // There is no default, so a new kind of trouble needs its own case, or the line stays empty.
    switch (known->trouble) {
        case Trouble::CannotOpen: line = port + " " + openAdvice(rest); break;
        case Trouble::NoCommand:
            line = vanished ? port + " went away (adapter unplugged?); plug it in and try again."
                            : "No answer from " + port +
                                  " in 9 s; is the terminal on its download screen and the "
                                  "cable plugged in?";
            break;
        case Trouble::SendFailed:
            line = vanished ? port +
                                  " went away (adapter unplugged?); plug it in and download "
                                  "again."
                            : port +
                                  ": the terminal stopped answering or its answers came "
                                  "damaged; check the cable and download again.";
            break;
        case Trouble::Full:
            line = "The terminal on " + port +
                   " has no room left; clear its memory, then "
                   "download again.";
            break;
        case Trouble::NoTransceiver:
            line = vanished ? port + " went away (adapter unplugged?); plug it in and try again."
                            : "No answer from the IR transceiver on " + port +
                                  "; is it plugged in and switched on?";
            break;
        case Trouble::Settings:
            // The target holds an index, not a rate, so it is converted before it is shown.
            line = port + " refused " + std::to_string(baudRateForSpeedIndex(target.speedIndex)) +
                   " bit/s 8N1; is it a serial port?";
            break;
        case Trouble::NoUpload:
            line = "No answer from " + port +
                   "; is the terminal on its upload screen and the cable plugged in?";
            break;
        case Trouble::NotUnderstood:
            line = port + ": the terminal's answers were not understood; are both ends at " +
                   std::to_string(baudRateForSpeedIndex(target.speedIndex)) + " bit/s?";
            break;
        case Trouble::Lost:
            line = port + " went away (adapter unplugged?); the records taken are kept.";
            break;
    }
    // The first line stays as it was, so the user still sees the familiar message above the
    // advice.
    return std::string(first) + "\n" + line;
}

}  // namespace kesta::link
