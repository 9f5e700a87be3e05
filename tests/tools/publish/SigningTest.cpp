// Signed answers from the real program: keygen, export and serve with
// --signing-key, checked with the updater's own verification.
#include "PublishFixtures.h"
#include "TempDir.h"
#include "AnswerSigning.h"
#include "ChildProcess.h"
#include "StaticExport.h"

#include "update/AnswerSignature.h"
#include "update/SigningKey.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
std::vector<std::string> Publish(std::vector<std::string> args)
{
    args.insert(args.begin(), RAVELTO_PUBLISH_PROGRAM);
    return args;
}

std::int64_t Now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The public key that keygen printed, or empty.
std::string MakeKey(const std::string& path)
{
    ChildProcess keygen(Publish({"keygen", path}));
    const std::string line = keygen.ReadLine();
    EXPECT_EQ(keygen.Wait(), 0);
    return line;
}

class SigningTest : public testing::Test
{
protected:
    SigningTest()
    {
        m_store.FillTwoVersions();
        m_publicKey = MakeKey(m_keys.PathOf("publisher.pem"));
    }

    std::string KeyPath() const { return m_keys.PathOf("publisher.pem"); }

    // The verdict on an answer to a request for `version`, with the key
    // that keygen printed, `days` from now.
    SignatureVerdict Verdict(const std::string& answer, const std::string& version, const std::string& signature,
                             std::int64_t days = 0) const
    {
        return VerifyAnswer(answer, version, signature, {m_publicKey}, Now() + days * 86400);
    }

    TestStore m_store;
    TestStore m_keys;
    TestStore m_out;
    std::string m_publicKey;
};
} // namespace

TEST_F(SigningTest, KeygenWritesAnOwnerOnlyPemAndPrintsItsPublicKey)
{
    struct stat status;
    ASSERT_EQ(::stat(KeyPath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string pem = ReadFileBytes(wxString::FromUTF8(KeyPath()));
    EXPECT_EQ(pem.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u) << pem;

    std::string raw;
    ASSERT_TRUE(DecodeBase64(m_publicKey, raw)) << m_publicKey;
    EXPECT_EQ(raw.size(), 32u);
    SigningKey key;
    std::string error;
    ASSERT_TRUE(key.ReadPem(KeyPath(), error)) << error;
    EXPECT_EQ(key.PublicKeyText(), m_publicKey);

    // A second keygen onto the same file leaves the first key alone.
    std::string errors;
    EXPECT_EQ(RunProgram(Publish({"keygen", KeyPath()}), &errors), 1);
    EXPECT_NE(errors.find("exists already"), std::string::npos) << errors;
    EXPECT_EQ(ReadFileBytes(wxString::FromUTF8(KeyPath())), pem);
    EXPECT_NE(MakeKey(m_keys.PathOf("second.pem")), m_publicKey);
}

TEST_F(SigningTest, ExportedAnswersAndSignaturesVerifyAsNginxServesThem)
{
    const std::string tree = m_out.PathOf("tree");
    ASSERT_EQ(RunProgram(Publish({"export", m_store.Root(), tree, "--base-url", "http://h", "--signing-key", KeyPath(),
                                  "--expires-in", "30"})),
              0);

    // nginx's try_files: the version's own file, else the fallback.
    const auto served = [&tree](const char* folder, const char* fallback, const std::string& version) {
        const std::string own = tree + "/Down/swupdate/t/pc/" + folder + "/" + version;
        return ReadFileBytes(wxString::FromUTF8(version.empty() || !fs::exists(own) ? tree + "/" + fallback : own));
    };
    for (const std::string version : {"1.0", "2.0", "0.5", ""})
    {
        SCOPED_TRACE("version \"" + version + "\"");
        const std::string answer = served("v", kUnknownVersionFile, version);
        const std::string signature = served("s", kUnknownVersionSignatureFile, version);
        ASSERT_FALSE(answer.empty());
        EXPECT_EQ(Verdict(answer, version, signature), SignatureVerdict::Accepted) << signature;
        EXPECT_EQ(Verdict(answer, version, signature, 29), SignatureVerdict::Accepted);
        EXPECT_EQ(Verdict(answer, version, signature, 31), SignatureVerdict::Expired);
    }
    // Each version's answer is bound to it: 1.0's does not pass as 0.5's.
    EXPECT_EQ(Verdict(served("v", kUnknownVersionFile, "1.0"), "0.5", served("s", kUnknownVersionSignatureFile, "1.0")),
              SignatureVerdict::NoKeyMatches);

    const std::string nginx = ReadFileBytes(wxString::FromUTF8(tree + "/" + kNginxFile));
    EXPECT_NE(nginx.find(std::string("location ") + kSignaturePath +
                         " {\n        types { }\n        default_type "
                         "text/plain;\n        try_files $uri /" +
                         kUnknownVersionSignatureFile + ";"),
              std::string::npos)
        << nginx;
    EXPECT_NE(nginx.find(std::string("location = /") + kUnknownVersionSignatureFile + " {\n        internal;"),
              std::string::npos)
        << nginx;
}

TEST_F(SigningTest, ServedAnswersCarryTheirSignatures)
{
    ChildProcess serve(Publish({"serve", m_store.Root(), "--listen", "127.0.0.1:0", "--signing-key", KeyPath()}));
    const std::string line = serve.ReadLine();
    const std::string prefix = "listening on http://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    httplib::Client client("127.0.0.1", std::stoi(line.substr(prefix.size())));
    for (const std::string version : {"1.0", "2.0", "0.5", ""})
    {
        SCOPED_TRACE("version \"" + version + "\"");
        const httplib::Result answer = client.Get(kAnswerPath + version);
        const httplib::Result signature = client.Get(kSignaturePath + version);
        ASSERT_TRUE(answer && signature);
        EXPECT_EQ(signature->status, 200);
        EXPECT_EQ(Verdict(answer->body, version, signature->body), SignatureVerdict::Accepted) << signature->body;
        // No expiry was asked for.
        EXPECT_EQ(Verdict(answer->body, version, signature->body, 3650), SignatureVerdict::Accepted);
    }
}

TEST_F(SigningTest, UnsignedServiceHasNoSignatures)
{
    const ReleaseStore store = LoadedStore(m_store.Root());
    RunningService service(store);
    const httplib::Result signature = service.Client().Get(std::string(kSignaturePath) + "1.0");
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->status, 404);
}

TEST_F(SigningTest, SigningOptionsThatCannotWork)
{
    struct Case
    {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const std::string tree = m_out.PathOf("tree");
    const std::vector<Case> cases = {
        {{"serve", m_store.Root(), "--expires-in", "30"}, 2, "--expires-in needs --signing-key"},
        {{"serve", m_store.Root(), "--signing-key", KeyPath(), "--expires-in", "0"}, 2, "number of days"},
        {{"export", m_store.Root(), tree, "--base-url", "http://h", "--signing-key", KeyPath(), "--expires-in", "3651"},
         2,
         "number of days"},
        {{"export", m_store.Root(), tree, "--base-url", "http://h", "--signing-key", m_keys.PathOf("none.pem")},
         1,
         "cannot be read"},
        // A PEM, but not a private key.
        {{"export", m_store.Root(), tree, "--base-url", "http://h", "--signing-key", m_store.PathOf("releases.json")},
         1,
         "not an Ed25519 private key"},
        {{"keygen"}, 2, "usage: ravelto-publish"},
        {{"keygen", m_keys.PathOf("a.pem"), m_keys.PathOf("b.pem")}, 2, "usage: ravelto-publish"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.back());
        std::string errors;
        EXPECT_EQ(RunProgram(Publish(c.args), &errors), c.status);
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    }
    EXPECT_FALSE(fs::exists(tree)) << "an export that cannot sign wrote its tree all the same";
}
