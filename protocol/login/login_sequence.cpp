#include "protocol/login/login_sequence.h"

#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "core/secure/wipe.h"
#include "core/secure/wipe_guard.h"
#include "protocol/login/credentials.h"
#include "protocol/login/legacy_password.h"
#include "protocol/login/login_log.h"
#include "protocol/login/login_messages.h"
#include "protocol/login/takeover_question.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/net/reconnect_context.h"
#include "protocol/opcodes/login.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;
using protocol::Reader;
using protocol::Writer;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kSarvelListRequest = 1;
constexpr std::size_t kCipherQuestionBytes = 8;
constexpr std::size_t kSarvelReplySkip = 2;
constexpr std::size_t kMaxPasswordLength = 28;

constexpr int kAccountOk = 1;
constexpr int kWrongPassword = 3;
constexpr int kAlreadyInGame = 5;

constexpr std::uint16_t kOpenQvVersion = 1298;
constexpr std::uint8_t kVersionTag[] = {0x4C, 0x51, 0x01};  // "LQ", request version 1
constexpr std::size_t kSarvelVersionReply = 22;
constexpr std::uint8_t kSarvelVersionHead[] = {0x00, 0x19, 0x0A};
constexpr std::size_t kSarvelVersionZeros = 17;
constexpr std::uint16_t kSarvelVersionBase = 256;
constexpr std::size_t kSessionKeyBytes = 8;

constexpr std::uint8_t kTakeoverTag[] = {0x5A, 0x52, 0x01};  // "ZR", trailer version 1
constexpr std::uint8_t kTakeoverFirstTry = 1;
constexpr std::uint8_t kTakeoverAnswer = 2;
constexpr std::uint8_t kResultTakeoverQuestion = 0xFE;
constexpr int kMaxTakeoverQuestions = 3;
constexpr std::uint8_t kResultMaintenance = 4;
constexpr std::uint8_t kResultRejected = 3;

[[noreturn]] void fail(const std::string& text, std::int32_t code = ProtocolError::kMalformed) {
    throw ProtocolError(text, code);
}

void sendAndWipe(Channel& channel, Bytes& packet) {
    const WipeGuard wipe(packet);
    channel.send(packet);
}

Bytes serverListRequest(bool openQv) {
    Writer w;
    w.u8(protocol::login::kServerList);
    if (!openQv) w.u16(kSarvelListRequest);
    return w.take();
}

void askCipher(Channel& channel) {
    channel.send({protocol::login::kCipherQuestion});
    Reader reply = channel.expectReply(protocol::login::kCipherQuestion);
    bool differentKey = false;
    for (std::size_t i = 0; i < kCipherQuestionBytes; ++i) differentKey = reply.u8() != 0 || differentKey;
    if (differentKey) fail("The login server asks for a different encryption key.");
    reply.expectEnd();
}

int sendAccountLogin(Channel& channel, std::uint8_t opcode, std::string_view account, std::string_view password,
                     bool openQv) {
    Bytes packet = protocol::buildCredentialPacket(opcode, account, password);
    sendAndWipe(channel, packet);
    Reader reply = channel.expectReply(protocol::login::kAccountLoginReply);
    if (!openQv) reply.skip(kSarvelReplySkip);
    return reply.u8();
}

void closeQuietly(std::unique_ptr<Channel>& channel) {
    if (!channel) return;
    channel->close();
    channel.reset();
}

std::vector<protocol::Server> requestServerList(Channel& channel, bool openQv) {
    channel.send(serverListRequest(openQv));
    Reader reply = channel.expectReply(protocol::login::kServerList);
    return protocol::readServerList(reply, openQv);
}

}  // namespace

std::shared_ptr<AccountGrant> authenticate(const std::string& host, std::uint32_t port, std::string_view account,
                                           std::string_view password, const std::shared_ptr<Operation>& operation,
                                           const LoginProgress& progress, bool openQv, bool acceptAlreadyInGame,
                                           const LoginSettings& settings) {
    // Without a progress sink the step must not get as far as sending the account.
    if (!progress) throw std::bad_function_call();
    const std::uint8_t loginOpcode = openQv ? protocol::login::kAccountLoginOpenQv : protocol::login::kAccountLoginSarvel;
    // Refuse bad credentials before a connection is made.
    Bytes check = protocol::buildCredentialPacket(loginOpcode, account, password);
    secureWipe(check);
    SecretString kept{std::string(password)};

    std::unique_ptr<Channel> channel;
    try {
        channel = std::make_unique<Channel>(host, port, operation, openQv ? 1u : 0u, false, settings.channel);
        std::vector<protocol::Server> servers = requestServerList(*channel, openQv);
        if (!openQv) askCipher(*channel);

        progress("Hesabın doğrulanıyor…");
        int result = sendAccountLogin(*channel, loginOpcode, account, kept.view(), openQv);
        if (result == kWrongPassword && !openQv) {
            SecretString encoded{protocol::encodeLegacyPassword(kept.view())};
            if (!encoded.empty() && encoded.size() <= kMaxPasswordLength && encoded.view() != kept.view()) {
                result = sendAccountLogin(*channel, loginOpcode, account, encoded.view(), openQv);
                kept = std::move(encoded);
            }
        }
        const bool success = result == kAccountOk || (result == kAlreadyInGame && acceptAlreadyInGame && !openQv);
        if (!success) fail(protocol::accountServerResultText(result));

        protocol::LoginNotice notice;
        if (!openQv) {
            operation->throwIfCancelled();
            progress("Sunucu duyurusu alınıyor…");
            channel->send({protocol::login::kLoginNotice});
            Reader noticeReply = channel->expectReply(protocol::login::kLoginNotice);
            notice = protocol::readLoginNotice(noticeReply);
        }

        auto grant = std::make_shared<AccountGrant>();
        grant->account = std::string(account);
        grant->servers = std::move(servers);
        grant->notice = std::move(notice);
        grant->password = std::move(kept);
        closeQuietly(channel);
        return grant;
    } catch (...) {
        closeQuietly(channel);
        throw;
    }
}

std::vector<protocol::Server> fetchServerList(const std::string& host, std::uint32_t port,
                                              const std::shared_ptr<Operation>& operation, bool openQv,
                                              const LoginSettings& settings) {
    std::unique_ptr<Channel> channel;
    try {
        channel = std::make_unique<Channel>(host, port, operation, openQv ? 1u : 0u, false, settings.channel);
        std::vector<protocol::Server> servers = requestServerList(*channel, openQv);
        closeQuietly(channel);
        return servers;
    } catch (...) {
        closeQuietly(channel);
        throw;
    }
}

void exchangeVersion(Channel& channel, bool takeoverSupported, const LoginSettings& settings) {
    if (channel.openQv()) {
        channel.send({protocol::login::kVersion});
        Reader reply = channel.expectReply(protocol::login::kVersion);
        const std::uint16_t version = reply.u16();
        if (version != kOpenQvVersion)
            fail("Server version " + std::to_string(version) + "; this build is for OpenQV 1298. Account info was not sent.");
        if (reply.remaining() == kSessionKeyBytes) {
            std::uint64_t key = reply.u64();
            const WipeGuard wipe(&key, sizeof key);
            channel.enableCipher(key);
        } else if (reply.remaining() != 0) {
            fail("Version/key packet mismatch. Account info was not sent.");
        }
        return;
    }

    const std::uint8_t takeover = takeoverSupported ? 1 : 0;
    Writer request;
    request.u8(protocol::login::kVersion);
    for (std::uint8_t b : kVersionTag) request.u8(b);
    request.u8(takeover);
    channel.send(request.take());

    Reader reply = channel.expectReply(protocol::login::kVersion);
    constexpr const char* kMismatch =
        "The Sarvel version answer does not match the supported server. Account info was not sent.";
    if (reply.remaining() != kSarvelVersionReply) fail(kMismatch);
    for (std::uint8_t expected : kSarvelVersionHead) {
        if (reply.u8() != expected) fail(kMismatch);
    }
    for (std::size_t i = 0; i < kSarvelVersionZeros; ++i) {
        if (reply.u8() != 0) fail("Oyun sunucusunun sürüm yanıtı geçersiz.");
    }
    if (reply.u16() != kSarvelVersionBase + takeover)
        fail("LumoraQV sürümü uyuşmuyor. Yeni istemciyi " + settings.clientDownloadSite + " adresinden indirin.");
}

void loginGameAccount(Characters& result, std::unique_ptr<Channel>& channel, AccountGrant& grant, bool openQv,
                      const ConfirmTakeover& confirmTakeover) {
    int questions = 0;
    std::uint32_t confirmation = 0;
    std::uint8_t loginResult = 0;
    for (;;) {
        Writer trailer;
        if (confirmTakeover) {
            for (std::uint8_t b : kTakeoverTag) trailer.u8(b);
            trailer.u8(questions > 0 ? kTakeoverAnswer : kTakeoverFirstTry).u32(confirmation);
        }
        Bytes packet;
        {
            std::lock_guard lock(grant.mutex);
            if (!grant.open) fail("The account session closed. Log in again.");
            packet = protocol::buildCredentialPacket(protocol::login::kGameLogin, grant.account, grant.password.view(), trailer.data());
        }
        sendAndWipe(*channel, packet);

        Reader reply = channel->expectReply(protocol::login::kGameLogin);
        loginResult = reply.u8();
        if (loginResult != kResultTakeoverQuestion) {
            if (openQv) reply.expectEnd();
            break;
        }
        if (!confirmTakeover || questions == kMaxTakeoverQuestions)
            fail("The session confirmation changed. Log in again.");
        const protocol::TakeoverQuestion question = protocol::readTakeoverQuestion(reply);
        if (!confirmTakeover(ensureUtf8(question.deviceName)))
            fail("Login cancelled. The other device stays connected.");
        channel->operation()->throwIfCancelled();
        confirmation = question.confirmation;
        ++questions;
    }

    if (!openQv) {
        if (loginResult <= 2) {
            std::shared_ptr<ReconnectContext> context;
            {
                std::lock_guard lock(grant.mutex);
                if (!grant.open) fail("The account session closed.");
                context = std::make_shared<ReconnectContext>(channel->host(), channel->port(), grant.account,
                                                             grant.password);
            }
            channel->attachReconnect(std::move(context));
        } else if (loginResult == kResultMaintenance) {
            fail("Oyunumuz Bakım Modundadır.", ProtocolError::kMaintenance);
        }
    }
    if (loginResult >= kResultRejected) fail("The game server rejected the account login.");

    result.account = grant.account;
    result.nation = 0;
    result.slots.clear();
    if (loginResult != 0) {
        Writer request;
        request.u8(protocol::login::kCharacterList);
        if (!openQv) request.u8(1);
        channel->send(request.take());
        Reader reply = channel->expectReply(protocol::login::kCharacterList);
        result.slots = protocol::readCharacterSlots(reply, openQv);
        result.nation = loginResult;
    }
    result.channel = std::move(channel);
}

void connectGame(Characters& result, const std::string& host, std::uint32_t port, AccountGrant& grant,
                 const std::shared_ptr<Operation>& operation, const LoginProgress& progress, bool openQv,
                 const ConfirmTakeover& confirmTakeover, const LoginSettings& settings) {
    const std::int64_t start = steadyMillis();
    auto log = [&](std::string_view text) { loginLog(text, steadyMillis() - start, host, port); };
    std::unique_ptr<Channel> channel;
    try {
        channel = std::make_unique<Channel>(host, port, operation, openQv ? 1u : 0u, true, settings.channel);
        log("TCP bağlandı");
        exchangeVersion(*channel, static_cast<bool>(confirmTakeover), settings);
        log("0x2B sürüm yanıtı alındı");
        progress("Karakterlerin hazırlanıyor…");
        loginGameAccount(result, channel, grant, openQv, confirmTakeover);
        log("0x01 hesap girişi kabul edildi");
    } catch (const std::exception& e) {
        std::string line = "connectGame hata (" + std::to_string(steadyMillis() - start) + " ms): " + e.what() +
                           " | " + host + ":" + std::to_string(port);
        line += channel ? " " + channel->describe() : std::string(" kanal açılamadı");
        pc::debugLog(line);
        closeQuietly(channel);
        throw;
    }
}

}  // namespace qv::core::net
