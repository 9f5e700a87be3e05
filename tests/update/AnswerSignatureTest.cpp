/*
 * Checks how IsAnswerAuthentic judges an update answer against a signature served by a local HTTP
 * server. Each row of a table gives the answer, a function that makes the served signature, the
 * configured public keys, the one trace expected, and the verdict. The fixture serves the row's
 * signature at the path for version 1.0 and counts the requests, so the test can also check
 * whether the signature was fetched at all. Separate tests pin down the bytes that SignedMessage
 * produces, the line SignAnswer writes, and the Base64 codec. Signing keys are made once per
 * process and shared by every case.
 */
#include "EngineFixture.h"
#include "LocalServer.h"
#include "TestSupport.h"

#include "update/AnswerSignature.h"
#include "update/AnswerVerification.h"
#include "update/SigningKey.h"

#include <ctime>
#include <functional>
#include <optional>

namespace
{
// kListedAnswer and kFallbackAnswer differ only in CurrentVersion: status 1 with an empty data
// list, against status 0.
const char kListedAnswer[] =
    "{\"CurrentVersion\":{\"status\":1,\"data\":[]},\"LastVersion\":{\"status\":1,\"name\":\"R 2.0\","
    "\"version\":\"2.0\",\"data\":[{\"name\":\"Ravelto.exe\",\"hash\":\"aa\"}]}}";
const char kFallbackAnswer[] =
    "{\"CurrentVersion\":{\"status\":0},\"LastVersion\":{\"status\":1,\"name\":\"R 2.0\",\"version\":\"2.0\","
    "\"data\":[{\"name\":\"Ravelto.exe\",\"hash\":\"aa\"}]}}";

// The two keys of a publisher that rotates: A, then B.
const SigningKey& Key(int which)
{
    // Each key is generated on first use and then kept. The same key therefore signs the answer
    // and appears among the configured public keys.
    static SigningKey keys[2];
    if (!keys[which].IsOk())
        keys[which].Generate();
    return keys[which];
}

std::string PublicKey(int which)
{
    return Key(which).PublicKeyText();
}

std::int64_t Now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The signature file with one byte of the signature itself changed.
std::string FlipSignatureByte(const std::string& file)
{
    // The Base64 signature is the last field. The final character, the line end, is left out
    // before decoding and added back after encoding.
    const std::string::size_type start = file.rfind(' ') + 1;
    std::string signature;
    EXPECT_TRUE(DecodeBase64(file.substr(start, file.size() - start - 1), signature));
    // Only the lowest bit of byte 10 is toggled, so the signature must be at least 11 bytes long.
    signature[10] = static_cast<char>(signature[10] ^ 0x01);
    return file.substr(0, start) + EncodeBase64(signature) + "\n";
}

struct SignatureCase
{
    const char* name;
    std::string answer;
    // What the service serves as the signature; none: 404.
    std::function<std::optional<std::string>()> signature;
    std::vector<std::string> configured;
    // The trace the check writes; empty when it writes none.
    std::string trace;
    bool accepted;
};

std::vector<SignatureCase> Cases()
{
    const std::string listed = kListedAnswer;
    const std::string fallback = kFallbackAnswer;
    // Every argument is captured by value, so each case keeps its own answer, scope, version and
    // expiry.
    const auto signedBy = [](int key, std::string answer, SignatureScope scope, std::string version,
                             std::int64_t expiry) {
        return [=]() -> std::optional<std::string> { return SignAnswer(Key(key), answer, scope, version, expiry); };
    };
    const std::vector<std::string> onlyA = {PublicKey(0)};
    std::string flipped = listed;
    // The first 'a' of the hash "aa" becomes 'b', so this answer no longer matches the listed
    // answer that is signed.
    flipped[flipped.find("aa")] = 'b';
    return {
        {"SignedForTheVersionAsked", listed, signedBy(0, listed, SignatureScope::Version, "1.0", 0), onlyA,
         "answer signature accepted", true},
        {"UpToDateSignedForTheVersion", "0", signedBy(0, "0", SignatureScope::Version, "1.0", 0), onlyA,
         "answer signature accepted", true},
        {"FlippedByteInTheAnswer", flipped, signedBy(0, listed, SignatureScope::Version, "1.0", 0), onlyA,
         "answer signature matches no configured key", false},
        {"FlippedByteInTheSignature", listed,
         [=] {
             return std::optional<std::string>(
                 FlipSignatureByte(SignAnswer(Key(0), listed, SignatureScope::Version, "1.0", 0)));
         },
         onlyA, "answer signature matches no configured key", false},
        {"MadeForAnotherVersion", listed, signedBy(0, listed, SignatureScope::Version, "0.9", 0), onlyA,
         "answer signature matches no configured key", false},
        {"AnyVersionOnTheFallback", fallback, signedBy(0, fallback, SignatureScope::AnyVersion, "", 0), onlyA,
         "answer signature accepted", true},
        {"AnyVersionOnAnAnswerListingTheInstalledVersion", listed,
         signedBy(0, listed, SignatureScope::AnyVersion, "", 0), onlyA,
         "any-version signature on an answer that lists the installed version", false},
        {"AnyVersionOnUpToDate", "0", signedBy(0, "0", SignatureScope::AnyVersion, "", 0), onlyA,
         "any-version signature on an answer that lists the installed version", false},
        {"Expired", listed, signedBy(0, listed, SignatureScope::Version, "1.0", Now() - 60), onlyA,
         "answer signature expired", false},
        {"NotYetExpired", listed, signedBy(0, listed, SignatureScope::Version, "1.0", Now() + 3600), onlyA,
         "answer signature accepted", true},
        {"ExpiryRewrittenInTheFile", listed,
         [=] {
             std::string file = SignAnswer(Key(0), listed, SignatureScope::Version, "1.0", Now() - 60);
             // The search starts at index 20 to skip past the first field. Ten characters after
             // the next space are overwritten with a far later number. The expected verdict is a
             // key mismatch, not acceptance, so the expiry in the file is checked through the
             // signature rather than read on its own.
             return std::optional<std::string>(file.replace(file.find(' ', 20) + 1, 10, "9999999999"));
         },
         onlyA, "answer signature matches no configured key", false},
        {"SignedByAKeyNotConfigured", listed, signedBy(1, listed, SignatureScope::Version, "1.0", 0), onlyA,
         "answer signature matches no configured key", false},
        {"SecondConfiguredKey",
         listed,
         signedBy(1, listed, SignatureScope::Version, "1.0", 0),
         {PublicKey(0), PublicKey(1)},
         "answer signature accepted",
         true},
        {"MalformedKeyBesideAGoodOne",
         listed,
         signedBy(0, listed, SignatureScope::Version, "1.0", 0),
         {"not-a-key", PublicKey(0)},
         "answer signature accepted",
         true},
        {"OnlyAMalformedKey",
         listed,
         signedBy(0, listed, SignatureScope::Version, "1.0", 0),
         {"QUJD"},
         "answer signature matches no configured key",
         false},
        {"NoSignatureServed", listed, [] { return std::optional<std::string>(); }, onlyA,
         "answer signature missing or malformed", false},
        {"SignatureNotOfTheFormat", listed,
         [] { return std::optional<std::string>("ravelto-signature-1 version 0 AAAA\n"); }, onlyA,
         "answer signature missing or malformed", false},
        {"SignatureWithAnExtraField", listed,
         [=] {
             // Text appended after a complete signature line is refused as malformed, not as a key
             // mismatch.
             return std::optional<std::string>(SignAnswer(Key(0), listed, SignatureScope::Version, "1.0", 0) + "x\n");
         },
         onlyA, "answer signature missing or malformed", false},
        {"NoKeyConfiguredTakesAnyAnswerUnchecked", flipped, [] { return std::optional<std::string>(); }, {}, "", true},
    };
}

class AnswerSignatureTest : public EngineTest, public testing::WithParamInterface<SignatureCase>
{
protected:
    AnswerSignatureTest()
    {
        // The path ends in the version that the test body passes to IsAnswerAuthentic. A null
        // m_signature is served as a 404.
        m_server.Server().Get("/Down/swupdate/t/pc/s/1.0", [this](const httplib::Request&, httplib::Response& res) {
            ++m_signatureRequests;
            if (m_signature)
                res.set_content(*m_signature, "text/plain");
            else
                res.status = 404;
        });
    }

    LocalServer m_server;
    std::optional<std::string> m_signature;
    int m_signatureRequests = 0;
};

// gtest calls this to print a case, so only its name is shown instead of its bytes.
void PrintTo(const SignatureCase& c, std::ostream* out)
{
    *out << c.name;
}
} // namespace

TEST_P(AnswerSignatureTest, VerdictOnTheAnswer)
{
    const SignatureCase& c = GetParam();
    // The signature is made before the settings point the updater at the local server, so it is
    // ready before the check asks for it.
    m_signature = c.signature();
    UpdaterSettings settings = GetUpdaterSettings();
    settings.host = wxString::FromUTF8(m_server.HostPort());
    settings.publicKeys = c.configured;
    InstallUpdaterSettings(settings);

    TraceCapture traces;
    EXPECT_EQ(IsAnswerAuthentic("1.0", wxString::FromUTF8(c.answer)), c.accepted);
    if (c.trace.empty())
    {
        EXPECT_TRUE(traces.Messages().empty());
        EXPECT_EQ(m_signatureRequests, 0) << "the signature was fetched with no key to check it";
    }
    else
    {
        // Exactly one trace and exactly one request are expected whenever a key is configured,
        // whatever the verdict.
        EXPECT_EQ(traces.Messages(), std::vector<wxString>{wxString(c.trace)});
        EXPECT_EQ(m_signatureRequests, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AnswerSignatureTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SignatureCase>& testInfo) {
                             // The case name becomes the test name, so names must be unique and
                             // contain only letters and digits.
                             return std::string(testInfo.param.name);
                         });

TEST(SignedMessageTest, LayoutOfTheSignedBytes)
{
    // The label's terminating zero byte is part of the message, so the length 25 is given
    // explicitly.
    const std::string label("RAVELTO-UPDATE-ANSWER-V1\0", 25);
    // The explicit length 5 + 3 + 8 + 8 + 2 is needed because the literal contains zero bytes. The
    // 3 is the version text "1.0" and the 2 is the answer "{}".
    EXPECT_EQ(SignedMessage("{}", SignatureScope::Version, "1.0", 0x0102030405LL),
              label + std::string("\x01\0\0\0\x03"
                                  "1.0"
                                  "\0\0\0\x01\x02\x03\x04\x05"
                                  "\0\0\0\0\0\0\0\x02"
                                  "{}",
                                  5 + 3 + 8 + 8 + 2));
    // The fallback names no version, whatever the signer passes.
    EXPECT_EQ(SignedMessage("0", SignatureScope::AnyVersion, "1.0", 0), label + std::string("\x02\0\0\0\0"
                                                                                            "\0\0\0\0\0\0\0\0"
                                                                                            "\0\0\0\0\0\0\0\x01"
                                                                                            "0",
                                                                                            5 + 8 + 8 + 1));
}

TEST(SignedMessageTest, FileLineAndBase64)
{
    const std::string file = SignAnswer(Key(0), "0", SignatureScope::AnyVersion, "", 1700000000);
    ASSERT_EQ(file.rfind("ravelto-signature-1 any 1700000000 ", 0), 0u) << file;
    // 64 signature bytes: 88 base64 letters, and the line end.
    EXPECT_EQ(file.size(), std::string("ravelto-signature-1 any 1700000000 ").size() + 88 + 1);

    std::string bytes;
    // A public key decodes to 32 bytes.
    EXPECT_TRUE(DecodeBase64(PublicKey(0), bytes));
    EXPECT_EQ(bytes.size(), 32u);
    // The bad inputs are refused: empty text, a length that is not a multiple of four, padding in
    // the middle, too much padding, a trailing line end, and a letter outside the alphabet.
    for (const char* bad : {"", "QUJ", "QU=D", "Q===", "QUJD\n", "QU*D"})
        EXPECT_FALSE(DecodeBase64(bad, bytes)) << bad;
    // RFC 4648's vectors, and bytes of every high bit, both ways.
    const std::pair<std::string, std::string> vectors[] = {{"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"},
                                                           {std::string("\0\xff\x80", 3), "AP+A"},
                                                           {std::string("\xfb\xff", 2), "+/8="}};
    for (const auto& [raw, text] : vectors)
    {
        EXPECT_EQ(EncodeBase64(raw), text);
        ASSERT_TRUE(DecodeBase64(text, bytes)) << text;
        EXPECT_EQ(bytes, raw) << text;
    }
}
