#pragma once
// The three parts the peer can play, one per run. Each returns when its transfer is complete
// (and the other program has let go of the line, or stayed quiet long enough for any repeat
// to have come), or when it cannot complete.

#include <string>
#include <vector>

#include "peer/PeerLine.h"
#include "peer/PeerOptions.h"
#include "template/Result.h"

namespace kesta::peer {

struct RoleResult {
    bool complete = false;
    std::string summary;  // one line for stderr
};

// Takes "DAVENT" and the 105 program packets; writes the 10,500 bytes to options.outPath.
// `commanded`: the command word was taken and answered before (by serve).
RoleResult receiveProgram(PeerLine& line, const PeerOptions& options, bool commanded = false);
// Takes "DAVENT" or "PDB1", the framed lines and "OVER"; writes the lines to options.outPath,
// each followed by CR LF.
RoleResult receiveLookup(PeerLine& line, const PeerOptions& options, bool commanded = false);
// The records of an upload: one per line of `path` (LF or CR LF ends a line; a final line
// end adds no empty record). A failure names the file that cannot be read or the
// line that is no record (longer than 251 bytes, or holding a CR).
Result<std::vector<std::string>> loadRecords(const std::string& path);
// `count` records made from `format`, "{n}" standing for each one's number counted from 1.
std::vector<std::string> makeRecords(std::uint32_t count, const std::string& format);
// Answers "READ", sends the records with their sequence numbers, then "OVER".
RoleResult uploadRecords(PeerLine& line, const PeerOptions& options,
                         const std::vector<std::string>& records);
// Answers transfer after transfer of any kind, telling each from its first messages, until
// the stop flag is set or the line fails; one summary line per transfer on stderr. The
// program goes to <outDir>/program.img, a lookup file to <outDir>/lookup.txt, an upload sends
// `records`. Returns the exit status.
int serveTransfers(PeerLine& line, const PeerOptions& options,
                   const std::vector<std::string>& records);

}  // namespace kesta::peer
