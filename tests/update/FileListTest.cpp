// The maps of one list share their names, yet each keeps texts of its own.
#include "update/FileList.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FileListTest, MapsOfOneListKeepTheirOwnTextsAndTheFirstStays)
{
    FileList list;
    list.url["a"] = "http://h/a";
    list.hash["b"] = "hb";
    list.hash["a"] = "ha";
    list.hash["a"] += "!";
    EXPECT_EQ(LookUp(list.url, "a"), "http://h/a");
    EXPECT_EQ(LookUp(list.hash, "a"), "ha!");
    EXPECT_EQ(LookUp(list.hash, "b"), "hb");
    // A name another map of the list knows reads empty here.
    EXPECT_EQ(LookUp(list.url, "b"), "");
    EXPECT_EQ(LookUp(list.size, "a"), "");
    EXPECT_EQ(list.size.Find("a"), nullptr);

    bool added = true;
    EXPECT_EQ(list.AddName("a", added), list.AddName("a", added));
    EXPECT_FALSE(added);
    list.AddName("c", added);
    EXPECT_TRUE(added);

    list.Clear();
    for (const char* name : {"a", "b", "c"})
    {
        EXPECT_EQ(LookUp(list.hash, name), "") << name;
        EXPECT_EQ(LookUp(list.url, name), "") << name;
    }
    list.usepath["b"] = "\\lib\\";
    EXPECT_EQ(LookUp(list.usepath, "b"), "\\lib\\");
    EXPECT_EQ(LookUp(list.hash, "b"), "");
}

TEST(FileListTest, AMapOfItsOwnForgetsItsNamesWhenCleared)
{
    RemovalList removals;
    removals.usepath["old.dll"] = "\\bin\\";
    removals.names.push_back("old.dll");
    removals.Clear();
    EXPECT_TRUE(removals.names.empty());
    removals.usepath["new.dll"] = "\\";
    EXPECT_EQ(LookUp(removals.usepath, "new.dll"), "\\");
    EXPECT_EQ(removals.usepath.Find("old.dll"), nullptr);
}

// Names are kept in shared blocks: names filling several blocks, one longer
// than a block and the empty name must each keep their own slot and text.
TEST(FileListTest, EveryNameKeepsItsSlotHoweverManyAndLongTheNamesAre)
{
    FileList list;
    std::vector<wxString> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back(wxString::Format("folder%d/file%d.dll", i, i));
    names.push_back(wxString(wxUniChar(L'\u6587'), 40000));
    names.push_back(wxString());
    names.push_back("last.dll");
    list.Reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        bool added = false;
        const size_t slot = list.AddName(names[i], added);
        ASSERT_TRUE(added) << i;
        list.hash.AtSlot(slot) = wxString::Format("h%zu", i);
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        bool added = true;
        EXPECT_EQ(list.AddName(names[i], added), i);
        EXPECT_FALSE(added);
        EXPECT_EQ(LookUp(list.hash, names[i]), wxString::Format("h%zu", i)) << i;
    }
    EXPECT_EQ(list.hash.Find("folder5000/file5000.dll"), nullptr);
}
