#include "EngineFixture.h"
#include "Manifest.h"

#include "update/UpdateContext.h"

namespace
{
class ServiceAnswerTest : public testing::Test
{
protected:
    // Setting the window first lets every notification that ReadAnswer posts be recorded.
    ServiceAnswerTest() { m_context.SetWindow(&m_window); }

    NotificationRecorder m_window;
    UpdateContext m_context;
};

struct ShapeCase
{
    const char* body;
    AnswerOutcome expected;
};

// Bodies rejected as not JSON include unparsable text, a non-object root, wrong kinds for the
// LastVersion or CurrentVersion section, status given as string, array, object or 1e20, data that
// is not an array of objects, and number, array or object values in entry fields. Accepted bodies
// split on status: 0, 0.7 and false give AnswerNone, while true and -3 count as set; with status 0
// even data 5 is not rejected, and null data, size true and url null pass.
const ShapeCase kShapeCases[] = {
    {"", AnswerNotJson},
    {"not json", AnswerNotJson},
    {"{\"LastVersion\":", AnswerNotJson},
    {"[]", AnswerNotJson},
    {"null", AnswerNotJson},
    {"\"text\"", AnswerNotJson},
    {"{\"LastVersion\":[1]}", AnswerNotJson},
    {"{\"CurrentVersion\":5}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":\"1\"}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":[1]}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":{}}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1e20}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1,\"data\":{}}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1,\"data\":\"x\"}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1,\"data\":[5]}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1,\"data\":[null]}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1,\"data\":[{\"name\":7}]}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1,\"data\":[{\"name\":\"a\",\"size\":10}]}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1,\"data\":[{\"name\":\"a\",\"url\":[]}]}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1,\"data\":[{\"name\":\"a\",\"hash\":{}}]}}", AnswerNotJson},
    {"{\"LastVersion\":{\"status\":1,\"name\":3}}", AnswerNotJson},
    {"{\"CurrentVersion\":{\"status\":1,\"data\":[1]},\"LastVersion\":{\"status\":1}}", AnswerNotJson},
    {"{}", AnswerNone},
    {"{\"LastVersion\":null,\"CurrentVersion\":null}", AnswerNone},
    {"{\"LastVersion\":{\"status\":0,\"data\":5}}", AnswerNone},
    {"{\"LastVersion\":{\"status\":0.7}}", AnswerNone},
    {"{\"LastVersion\":{\"status\":false}}", AnswerNone},
    {"{\"LastVersion\":{\"status\":true}}", AnswerLatestOnly},
    {"{\"LastVersion\":{\"status\":-3,\"data\":null}}", AnswerLatestOnly},
    {"{\"LastVersion\":{\"status\":1,\"data\":[{\"name\":\"a\",\"size\":true,\"url\":null}]}}", AnswerLatestOnly},
    // Members other than the six fields may be of any kind.
    {"{\"LastVersion\":{\"status\":1,\"data\":[{\"name\":\"a\",\"sizes\":1,\"nam\":[],\"x\":{}}]}}", AnswerLatestOnly},
    {"{\"LastVersion\":{\"status\":1},\"CurrentVersion\":{\"status\":2}}", AnswerInstalledKnown},
    // An installed version without a newest one leads nowhere.
    {"{\"LastVersion\":{\"status\":0},\"CurrentVersion\":{\"status\":1}}", AnswerNone},
};
} // namespace

TEST_F(ServiceAnswerTest, OutcomeByStatusAndShape)
{
    for (const ShapeCase& c : kShapeCases)
    {
        SCOPED_TRACE(c.body);
        // A fresh context per case keeps the lists of one body out of the next; it is seeded so
        // that a rejected body can be shown to change nothing.
        UpdateContext context;
        context.SetWindow(&m_window);
        context.m_latest.names.push_back("before");
        context.m_latestName = "kept";
        EXPECT_EQ(context.ReadAnswer(c.body), c.expected);
        if (c.expected == AnswerNotJson)
        {
            // Nothing read, nothing posted.
            EXPECT_EQ(context.m_latest.names, std::vector<wxString>{"before"});
            EXPECT_EQ(context.m_latestName, "kept");
            // Accepted cases never drain the shared window, so all AnswerNotJson cases sit ahead
            // of them in the table; one placed later would find their notifications here.
            EXPECT_TRUE(m_window.Deliver().empty());
        }
    }
}

TEST_F(ServiceAnswerTest, NewestVersionOnly)
{
    // The installed section's status is 0, so m_installed is not read and keeps this name, while
    // the newest name and version are still taken even with an empty file list.
    m_context.m_installed.names.push_back("untouched");
    const std::string body = AnswerJson(1, {}, 0, {{"x.dll", "h"}});
    EXPECT_EQ(m_context.ReadAnswer(body), AnswerLatestOnly);
    EXPECT_EQ(m_context.m_latestName, "N");
    EXPECT_EQ(m_context.m_latestVersion, "2.0");
    EXPECT_TRUE(m_context.m_latest.names.empty());
    EXPECT_EQ(m_context.m_installed.names, std::vector<wxString>{"untouched"});
}

TEST_F(ServiceAnswerTest, EntriesAreReadWithTheirFieldsAndNotificationsInOrder)
{
    const std::string body =
        "{\"LastVersion\":{\"status\":1,\"name\":\"N\",\"version\":\"2\",\"data\":["
        "{\"name\":\"a.dll\",\"size\":\"10\",\"url\":\"http://h/"
        "a\",\"hash\":\"ha\",\"thisversion\":\"2\",\"usepath\":\"\\\\bin\\\\\"},"
        "{\"name\":\"b.dll\",\"size\":\"20\",\"url\":\"http://h/b\",\"hash\":\"hb\",\"thisversion\":\"2\"},"
        "{\"name\":\"a.dll\",\"size\":\"30\",\"url\":\"http://h/"
        "a2\",\"hash\":\"hc\",\"thisversion\":\"3\",\"usepath\":\"\\\\\"}]},"
        "\"CurrentVersion\":{\"status\":1,\"data\":[{\"name\":\"old.dll\",\"size\":\"5\",\"url\":\"http://h/o\","
        "\"hash\":\"ho\",\"thisversion\":\"1\",\"usepath\":\"\\\\old\\\\\"}]}}";
    EXPECT_EQ(m_context.ReadAnswer(body), AnswerInstalledKnown);

    const FileList& latest = m_context.m_latest;
    EXPECT_EQ(latest.names, (std::vector<wxString>{"a.dll", "b.dll", "a.dll"}));
    // A repeated name keeps the first entry's values.
    EXPECT_EQ(LookUp(latest.size, "a.dll"), "10");
    EXPECT_EQ(LookUp(latest.url, "a.dll"), "http://h/a");
    EXPECT_EQ(LookUp(latest.hash, "a.dll"), "ha");
    EXPECT_EQ(LookUp(latest.thisversion, "a.dll"), "2");
    EXPECT_EQ(LookUp(latest.usepath, "a.dll"), "\\bin\\");
    EXPECT_EQ(LookUp(latest.usepath, "b.dll"), "");
    // The installed list keeps only what it is compared and removed by.
    const FileList& installed = m_context.m_installed;
    EXPECT_EQ(installed.names, std::vector<wxString>{"old.dll"});
    EXPECT_EQ(LookUp(installed.hash, "old.dll"), "ho");
    EXPECT_EQ(LookUp(installed.usepath, "old.dll"), "\\old\\");
    // Size, url and thisversion of an installed entry are not stored, so each of them looks up as
    // empty.
    for (const FileTextMap* unread : {&installed.size, &installed.url, &installed.thisversion})
        EXPECT_EQ(LookUp(*unread, "old.dll"), "");

    const wxString before = Text("正在获取解析远端数据..");
    const wxString after = Text("文件");
    // One notification with code 0 per entry in body order, the repeated a.dll included and the
    // installed entry last, then one closing text.
    const std::vector<Notification> expected = {
        {0, before + "a.dll" + after},   {0, before + "b.dll" + after},   {0, before + "a.dll" + after},
        {0, before + "old.dll" + after}, {0, Text("正在获取远端数据..")},
    };
    EXPECT_EQ(m_window.Deliver(), expected);
}

TEST_F(ServiceAnswerTest, FieldTextsFollowTheReaderRules)
{
    // Booleans read as their names, null and missing as empty, non-ASCII
    // text decoded whether raw or escaped.
    const char* body = "{\"LastVersion\":{\"status\":1,\"data\":[{\"name\":\"a\",\"size\":true,\"url\":null,"
                       "\"hash\":\"\\u00e9\",\"thisversion\":false,\"usepath\":\"\\\\\xe6\x96\x87\\\\\"}]}}";
    ASSERT_EQ(m_context.ReadAnswer(Text(body)), AnswerLatestOnly);
    const FileList& latest = m_context.m_latest;
    EXPECT_EQ(LookUp(latest.size, "a"), "true");
    EXPECT_EQ(LookUp(latest.thisversion, "a"), "false");
    EXPECT_EQ(LookUp(latest.url, "a"), "");
    EXPECT_EQ(LookUp(latest.hash, "a"), Text("\xc3\xa9"));
    EXPECT_EQ(LookUp(latest.usepath, "a"), Text("\\\xe6\x96\x87\\"));
}

TEST_F(ServiceAnswerTest, ListsAreEmptiedBeforeReadingAndKeptWhenNotRead)
{
    // The second body's installed status is 0: the newest list is emptied and refilled with c
    // alone, so a's hash is gone, while the installed list from the first read stays.
    EXPECT_EQ(m_context.ReadAnswer(AnswerJson(1, {{"a", "1"}}, 1, {{"b", "2"}})), AnswerInstalledKnown);
    EXPECT_EQ(m_context.ReadAnswer(AnswerJson(1, {{"c", "3"}}, 0, {})), AnswerLatestOnly);
    EXPECT_EQ(m_context.m_latest.names, std::vector<wxString>{"c"});
    EXPECT_EQ(LookUp(m_context.m_latest.hash, "a"), "");
    EXPECT_EQ(m_context.m_installed.names, std::vector<wxString>{"b"});
}

TEST_F(ServiceAnswerTest, NonAsciiNamesArriveIntactRawOrEscaped)
{
    const char* bodies[] = {
        "{\"LastVersion\":{\"status\":1,\"name\":\"\xe9\x93\x83\",\"data\":[{\"name\":\"\xe6\x96\x87.dll\"}]}}",
        "{\"LastVersion\":{\"status\":1,\"name\":\"\\u94c3\",\"data\":[{\"name\":\"\\u6587.dll\"}]}}",
    };
    for (const char* body : bodies)
    {
        SCOPED_TRACE(body);
        EXPECT_EQ(m_context.ReadAnswer(Text(body)), AnswerLatestOnly);
        ASSERT_EQ(m_context.m_latest.names.size(), 1u);
        const wxString name = m_context.m_latest.names[0];
        EXPECT_EQ(name.length(), 5u);
        EXPECT_EQ(name[0].GetValue(), 0x6587u);
        EXPECT_EQ(m_context.m_latestName, Text("铃"));
    }
}
