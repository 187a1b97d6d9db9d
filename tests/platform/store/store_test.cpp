/*
 * Checks that values set on a Store can be read from its file by another Store of the same name. A
 * set is visible in its own object at once, while the file follows when the loop drains or flush
 * is called. Most tests therefore read through a fresh Store, which can know only what reached the
 * disk.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/files/files.h"
#include "platform/loop/loop.h"
#include "tests/support/temp_dirs.h"

namespace tavlo {
namespace {

class StoreTest : public ::testing::Test {
protected:
    ManualLoop loop;
    TempDirs dirs;
};

const std::string kRecord =
    "true,true,false,true,false,null,Blue,Red,false,true,de_AT,3,false,false,false,false,false,"
    "my field, with comma.png,false,false,false,false,false,false";
const std::string kOdd = "line one\nline two\r\n\"quoted\" \\ back\tslash \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xF0\x9F\x8F\x88";

TEST_F(StoreTest, ValuesSurviveARestart) {
    {
        Store store("application-name");
        EXPECT_FALSE(store.get("savedValue"));
        store.set("savedValue", kRecord);
        store.set("other", kOdd);
        store.set("empty", "");
        EXPECT_EQ(store.get("savedValue"), kRecord) << "a set is seen at once";
        loop.drain();
    }
    Store again("application-name");
    EXPECT_EQ(again.get("savedValue"), kRecord);
    EXPECT_EQ(again.get("other"), kOdd);
    // A stored empty string is a value, unlike the key below, which was never set and gives no
    // value at all.
    EXPECT_EQ(again.get("empty"), "");
    EXPECT_FALSE(again.get("missing"));
    // rfind from position 0 is a starts-with test: the path must begin with the data folder.
    EXPECT_EQ(again.path().rfind(dirs.data(), 0), 0u) << "kept in the storage directory";
}

TEST_F(StoreTest, WritesSoonWithoutAFlush) {
    auto store = std::make_unique<Store>("application-name");
    store->set("savedValue", "first");
    store->set("savedValue", "second");
    loop.drain();
    // A second reader sees the file while the first object is still alive.
    Store reader("application-name");
    EXPECT_EQ(reader.get("savedValue"), "second");
}

TEST_F(StoreTest, FlushWritesNowAndTheLastValueWins) {
    Store store("application-name");
    for (int i = 0; i < 50; ++i) store.set("savedValue", std::to_string(i));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(Store("application-name").get("savedValue"), "49");
    loop.drain();  // the queued write has nothing newer to write
    EXPECT_EQ(Store("application-name").get("savedValue"), "49");
    store.remove("savedValue");
    store.flush();
    EXPECT_FALSE(Store("application-name").get("savedValue"));
}

TEST_F(StoreTest, StoresAreSeparateAndAnUnreadableFileIsAnEmptyStore) {
    {
        Store a("application-name");
        Store b("other-name");
        // No flush or drain follows in this block, so both values must be on disk once the two
        // stores are gone.
        a.set("k", "a");
        b.set("k", "b");
    }
    EXPECT_EQ(Store("application-name").get("k"), "a");
    EXPECT_EQ(Store("other-name").get("k"), "b");

    std::string path = Store("application-name").path();
    // The byte 0xFF never occurs in valid UTF-8, so the content is broken in its encoding as well
    // as its form. The store starts empty, and its next flush replaces the file.
    ASSERT_TRUE(writeBytesNow(path, Bytes{'{', 0xFF, 'x'}));
    Store broken("application-name");
    EXPECT_TRUE(broken.all().empty());
    broken.set("k", "fresh");
    broken.flush();
    EXPECT_EQ(Store("application-name").get("k"), "fresh");
    loop.drain();
}

}  // namespace
}  // namespace tavlo
