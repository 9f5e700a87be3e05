// The maps of one list share their names, yet each keeps texts of its own.
#include "update/FileList.h"

#include <gtest/gtest.h>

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
