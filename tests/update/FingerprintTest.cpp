#include <gtest/gtest.h>

#include "TempDir.h"
#include "update/Fingerprint.h"

TEST(Fingerprint, KnownDigestsWholeAndInPieces)
{
    // FIPS 180-2 test vectors.
    EXPECT_EQ(Fingerprint::OfBytes(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Fingerprint::OfBytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    Fingerprint pieces;
    pieces.Update("a", 1);
    pieces.Update("", 0);
    pieces.Update("bc", 2);
    EXPECT_EQ(pieces.HexDigest(), Fingerprint::OfBytes("abc"));

    TempDir dir;
    const std::string big(200000, 'x');
    EXPECT_EQ(Fingerprint::OfFile(dir.Write("f.bin", big).utf8_string()), Fingerprint::OfBytes(big));
    EXPECT_EQ(Fingerprint::OfFile(dir.Sub("missing").utf8_string()), "");
}

TEST(Fingerprint, ComparisonIgnoresCaseOnlyAndNeedsADigest)
{
    EXPECT_TRUE(SameFingerprint("ABCdef01", "abcDEF01"));
    EXPECT_FALSE(SameFingerprint("abc", "abd"));
    EXPECT_FALSE(SameFingerprint("abc", "abc0"));
    EXPECT_FALSE(SameFingerprint("", "")) << "no digest at all";
}
