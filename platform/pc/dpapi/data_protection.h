#pragma once

#include <span>
#include <vector>

// The stand-in for the Windows data protection API (user scope): bytes are
// sealed with AES-256-GCM under a random 32-byte key of the user, kept in
// the local data folder's "vault-key" folder (mode 0700) in a key file that
// is created with mode 0600 and never widened. A sealed blob is the magic
// "QVDP", a version byte, a 12-byte nonce, the ciphertext and the 16-byte
// tag, with "LumoraQV" as associated data.
//
// Weaker than the Windows service: whoever can read the user's files can
// read the key and unseal. Two processes that create the key at once end
// with one key (the file appears whole or not at all; the loser reads the
// winner's). Key bytes and plain copies are wiped before release.
namespace pc {

// On success the output is replaced by the sealed blob.
bool dpapiProtect(std::span<const unsigned char> plain, std::vector<unsigned char>& blob);

// On success the output is replaced by the plain bytes, which the caller
// owns and wipes. A damaged blob or another user's key gives false and
// leaves the output as it was.
bool dpapiUnprotect(std::span<const unsigned char> blob, std::vector<unsigned char>& plain);

}  // namespace pc
