#include "protocol/login/login_messages.h"

#include "core/errors/protocol_error.h"
#include "protocol/net/channel.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint16_t kSarvelRequestNumber = 1;
constexpr std::size_t kMaxAddress = 253;
constexpr std::size_t kMaxName = 128;
constexpr std::size_t kMaxPanelText = 4096;
constexpr const char* kUnusedAddress = "0.0.0.0";
constexpr std::uint32_t kAnyValidPort = 1;

Server readServer(Reader& reader, bool openQv) {
    Server server;
    server.address = reader.text(kMaxAddress);
    if (!openQv) {
        std::string alternative = reader.text(kMaxAddress);
        if (!alternative.empty() && alternative != kUnusedAddress) server.address = std::move(alternative);
    }
    server.name = reader.text(kMaxName);
    server.userCount = static_cast<std::int16_t>(reader.u16());
    if (!openQv) {
        server.value1 = reader.u16();
        server.value2 = reader.u16();
        server.value3 = reader.u16();
        server.value4 = reader.u16();
        server.flag = reader.u8();
        server.zevadKing = reader.text(kMaxPanelText);
        server.zevadNotice = reader.text(kMaxPanelText);
        server.zudazorKing = reader.text(kMaxPanelText);
        server.zudazorNotice = reader.text(kMaxPanelText);
    }
    // Only the host matters here; the port comes from the login step.
    net::Channel::validateEndpoint(server.address, kAnyValidPort);
    return server;
}

}  // namespace

std::vector<Server> readServerList(Reader& reader, bool openQv) {
    if (!openQv && reader.u16() != kSarvelRequestNumber)
        throw ProtocolError("Server list request number mismatch.", ProtocolError::kMalformed);
    const std::uint8_t count = reader.u8();
    std::vector<Server> servers;
    servers.reserve(count);  // at most 255 small records
    for (std::uint8_t i = 0; i < count; ++i) servers.push_back(readServer(reader, openQv));
    reader.expectEnd();
    return servers;
}

}  // namespace qv::core::protocol
