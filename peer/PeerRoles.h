#pragma once
// The three parts the peer can play, one per run. Each returns when its transfer is complete
// (and the other program has let go of the line, or stayed quiet long enough for any repeat
// to have come), or when it cannot complete.

#include <string>

#include "peer/PeerLine.h"
#include "peer/PeerOptions.h"

namespace kesta::peer {

struct RoleResult {
    bool complete = false;
    std::string summary;  // one line for stderr
};

// Takes "DAVENT" and the 105 program packets; writes the 10,500 bytes to options.outPath.
RoleResult receiveProgram(PeerLine& line, const PeerOptions& options);
// Takes "DAVENT" or "PDB1", the framed lines and "OVER"; writes the lines to options.outPath,
// each followed by CR LF.
RoleResult receiveLookup(PeerLine& line, const PeerOptions& options);
// Answers "READ", sends the lines of options.recordsPath as sequenced records, then "OVER".
RoleResult uploadRecords(PeerLine& line, const PeerOptions& options);

}  // namespace kesta::peer
