/*
 * Checks the store of interface values, which maps text keys to shared values, and the objects
 * that keep themselves in it as binary records. An object attaches to a store under a key and is
 * restored from what is there; saving puts its record under that key, and loading the store
 * restores the objects attached to the keys it reads. Bodies are mostly built byte by byte from
 * small helpers, so that the stored format is pinned down and not merely read back by the code
 * that wrote it. The last test covers the application data folder, under a temporary home.
 */
#include "AllocationGuard.h"
#include "ApplicationDataFolder.h"
#include "BodyBytes.h"
#include "GuiState.h"
#include "Persistable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using processor_tests::append;
using processor_tests::Bytes;
using processor_tests::int32Bytes;
using varnok_audio::BinarySerializable;
using varnok_audio::GuiState;
using varnok_audio::Persistable;

namespace
{

// A persistable with an 8-byte body (two int32s) that notes every restore.
class Size : public Persistable
{
public:
    int getVersion() const override { return 0; }
    // A failed first write skips the second and is reported as false.
    bool serializeBody(juce::OutputStream& output) override
    {
        return output.writeInt(width) && output.writeInt(height);
    }
    // The length is checked before each int because a stream that has run out reads as 0, which
    // would pass for a real size. A body that ends after the width leaves the new width in place
    // and is not noted as a restore.
    int deserializeBody(juce::InputStream& input) override
    {
        if (input.getNumBytesRemaining() < 4)
            return truncated;
        width = input.readInt();
        if (input.getNumBytesRemaining() < 4)
            return truncated;
        height = input.readInt();
        restoreOrder.push_back(this);
        return success;
    }

    int width = 0;
    int height = 0;
    // Shared by every object of the class and kept from test to test, so a test clears it just
    // before the load it observes. The pointers are only compared, as their objects may be gone.
    static std::vector<Size*> restoreOrder;
};
std::vector<Size*> Size::restoreOrder;

// A string as the framework's streams write it: its bytes, then a terminating zero.
Bytes text(const char* s)
{
    Bytes bytes(s, s + std::strlen(s));
    bytes.push_back(0);
    return bytes;
}

// Record of a Size: version 0, length 8, then width and height.
Bytes sizeRecord(int width, int height)
{
    Bytes body = int32Bytes(width);
    append(body, int32Bytes(height));
    return processor_tests::envelope(body);
}

// The framework's form of a binary value: how many bytes the size takes, the size, the marker 8,
// then the data. The size includes the marker, so a 16-byte record starts with 1, 17, 8. With a
// single size byte, the data may be at most 254 bytes long.
Bytes binaryVar(const Bytes& data)
{
    Bytes bytes{1, static_cast<uint8_t>(data.size() + 1), 8};
    append(bytes, data);
    return bytes;
}

TEST(GuiState, EmptyStoreWritesACountOfZeroAndReadsBackEmpty)
{
    GuiState store(0);
    // Version 0, a body length of 4, and a body that is just the count of 0.
    EXPECT_EQ(testkit::recordBytes(store), (Bytes{0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));

    GuiState read(0);
    EXPECT_EQ(testkit::readRecord(read, testkit::recordBytes(store)), BinarySerializable::success);
    EXPECT_EQ(processor_tests::bodyBytes(read), (Bytes{0, 0, 0, 0}));
}

TEST(GuiState, WritesEntriesInCodePointOrderWithTheFrameworksVarForms)
{
    auto store = std::make_shared<GuiState>(0);
    // Inserted first but expected second: entries are written in key order, not in the order they
    // were added.
    store->insertDefault("mainTabIndex", 2);
    Size size;
    size.width = 970;
    size.height = 710;
    size.attach(store, "guiSize");
    // Attaching to a new key stores only the int 0, so the record reaches the store with this
    // call.
    size.save();

    Bytes expected = int32Bytes(2);
    append(expected, text("guiSize"));
    append(expected, binaryVar(sizeRecord(970, 710)));
    append(expected, text("mainTabIndex"));
    // One size byte, size 5, the marker 1 for an int, then 2 in four little-endian bytes.
    append(expected, {1, 5, 1, 2, 0, 0, 0});
    // The count, the key and its zero, the value's prefix, the record, the second key and the int
    // value: 51 bytes.
    ASSERT_EQ(expected.size(), 4u + 8 + 3 + 16 + 13 + 7);
    EXPECT_EQ(processor_tests::bodyBytes(*store), expected);

    // Read back into a fresh store: the values and the record come back.
    auto restored = std::make_shared<GuiState>(0);
    EXPECT_EQ(processor_tests::readBody(*restored, expected), BinarySerializable::success);
    EXPECT_EQ(static_cast<int>(restored->getValue("mainTabIndex").getValue()), 2);
    Size restoredSize;
    // The store is already loaded, so attaching alone has to bring the size back.
    restoredSize.attach(restored, "guiSize");
    EXPECT_EQ(restoredSize.width, 970);
    EXPECT_EQ(restoredSize.height, 710);
    EXPECT_EQ(processor_tests::bodyBytes(*restored), expected);
}

TEST(GuiState, WritesTrueFalseAndEmptyValues)
{
    GuiState store(0);
    store.insertDefault("a", true);
    store.insertDefault("b", false);
    // Asking for an unknown key creates it with an empty value, which is then written like the
    // others, as a size of 0 and no marker.
    store.getValue("c");
    Bytes expected = int32Bytes(3);
    append(expected, text("a"));
    // True and false have markers of their own, 2 and 3, and no data after them, so the size is 1.
    append(expected, {1, 1, 2});
    append(expected, text("b"));
    append(expected, {1, 1, 3});
    append(expected, text("c"));
    append(expected, {0});
    EXPECT_EQ(processor_tests::bodyBytes(store), expected);
}

TEST(GuiState, InsertDefaultKeepsAnExistingValueAndGetValueIsStable)
{
    GuiState store(0);
    store.insertDefault("formantEditing", false);
    // The reference is held across the second insert: callers may keep it, so the store must
    // neither move the value nor put a new one in its place.
    auto& value = store.getValue("formantEditing");
    store.insertDefault("formantEditing", true);
    EXPECT_FALSE(static_cast<bool>(store.getValue("formantEditing").getValue()));
    EXPECT_EQ(&value, &store.getValue("formantEditing"));
    EXPECT_TRUE(store.getValue("graphToolIndex").getValue().isVoid());
}

TEST(GuiState, LoadingSetsExistingValuesSoTheirSharersFollow)
{
    GuiState store(0);
    store.insertDefault("mainTabIndex", 0);
    juce::Value control;
    // The control now shares the store's value. Loading has to set that value; swapping in a new
    // one would leave the control at 0.
    control.referTo(store.getValue("mainTabIndex"));

    Bytes body = int32Bytes(1);
    append(body, text("mainTabIndex"));
    append(body, {1, 5, 1, 1, 0, 0, 0});
    EXPECT_EQ(processor_tests::readBody(store, body), BinarySerializable::success);
    EXPECT_EQ(static_cast<int>(control.getValue()), 1);
}

struct BodyRow
{
    const char* what;
    Bytes body;
    int code;
    // The keys that must be in the store afterwards, in the order they are written.
    std::vector<const char*> keys;
};

// Only a missing count is an error. Otherwise reading stops at the first entry that is not whole,
// keeps the entries before it and reports success.
TEST(GuiState, ShortOrOverstatedBodiesStopAtTheEndOfTheData)
{
    auto entry = [](const char* key, int value)
    {
        // An int value in the framework's form; just its lowest byte is filled, so it must lie
        // between 0 and 255.
        Bytes bytes = text(key);
        append(bytes, {1, 5, 1, static_cast<uint8_t>(value), 0, 0, 0});
        return bytes;
    };
    // The count is passed apart from the entries so that the two can disagree.
    auto body = [](int32_t count, std::vector<Bytes> entries)
    {
        Bytes bytes = int32Bytes(count);
        for (const auto& e : entries)
            append(bytes, e);
        return bytes;
    };

    Bytes keyOnly = body(2, {entry("a", 1)});
    append(keyOnly, text("b"));
    // The value of "b" claims five bytes but brings the marker and one of the int's four, so the
    // key must not appear in the store.
    Bytes cutValue = body(2, {entry("a", 1)});
    append(cutValue, text("b"));
    append(cutValue, {1, 5, 1, 7});
    // Four size bytes claim 2,147,483,647 bytes and three bytes of data follow, so the claimed
    // size must be held against what is left in the stream.
    Bytes hugeBinary = body(1, {});
    append(hugeBinary, text("a"));
    append(hugeBinary, {4, 0xff, 0xff, 0xff, 0x7f, 8, 1, 2, 3});
    // The value's size of 6 is right: the marker 7 and a five-byte count. Only the element count
    // is beyond the data, so checking the size alone would not catch it.
    Bytes hugeArray = body(1, {});
    append(hugeArray, text("a"));
    append(hugeArray, {1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f});
    Bytes emptyKey = body(2, {entry("", 1), entry("b", 2)});
    // A size whose magnitude has the sign bit set cannot be negated.
    Bytes mostNegativeSize = body(1, {});
    append(mostNegativeSize, text("a"));
    // In 0x84 the high bit is the sign and the 4 says how many bytes hold the magnitude, here
    // 0x80000000.
    append(mostNegativeSize, {0x84, 0, 0, 0, 0x80, 1, 2});

    const BodyRow rows[] = {
        {"no count", {1, 0, 0}, BinarySerializable::truncated, {}},
        {"zero count", body(0, {entry("a", 1)}), BinarySerializable::success, {}},
        {"negative count", body(-5, {entry("a", 1)}), BinarySerializable::success, {}},
        {"count beyond the data",
         body(0x7fffffff, {entry("a", 1), entry("b", 2)}),
         BinarySerializable::success,
         {"a", "b"}},
        {"key without a value", keyOnly, BinarySerializable::success, {"a"}},
        {"value cut short", cutValue, BinarySerializable::success, {"a"}},
        {"binary larger than the data", hugeBinary, BinarySerializable::success, {}},
        {"array longer than the data", hugeArray, BinarySerializable::success, {}},
        {"empty key skipped", emptyKey, BinarySerializable::success, {"b"}},
        {"size of the most negative int", mostNegativeSize, BinarySerializable::success, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        GuiState store(0);
        EXPECT_EQ(processor_tests::readBody(store, row.body), row.code);

        // The whole body is compared, so a key left behind by an entry that was cut short would
        // show.
        Bytes expected = int32Bytes(static_cast<int32_t>(row.keys.size()));
        // Follows the values used in the rows: "a" holds 1 and "b" holds 2.
        for (const char* key : row.keys)
            append(expected, entry(key, std::string(key) == "a" ? 1 : 2));
        EXPECT_EQ(processor_tests::bodyBytes(store), expected);
    }
}

// Keys a newer version may add are kept, but a store record beyond the largest size is refused
// whole as damaged: an array of one-byte values costs the framework some 30 times its bytes.
TEST(GuiState, AStoreUpToItsLargestSizeKeepsUnknownKeysAndALargerOneIsRefusedUnread)
{
    // Uses three size bytes even where fewer would do, so the bytes around the array take the same
    // room for every n and one more element makes the record exactly one byte longer. It holds
    // values up to 16,777,215.
    auto compressedInt = [](std::uint32_t value)
    {
        return Bytes{3, static_cast<uint8_t>(value & 0xff), static_cast<uint8_t>((value >> 8) & 0xff),
                     static_cast<uint8_t>((value >> 16) & 0xff)};
    };
    // A store body of one unknown key holding an array of n empty values, one byte each.
    auto bodyOf = [&](std::uint32_t n)
    {
        Bytes body = int32Bytes(1);
        append(body, text("keyOfANewerVersion"));
        // The value's size covers the array marker, the four bytes of the element count and n
        // elements of one byte.
        append(body, compressedInt(1 + 4 + n));
        body.push_back(7);
        append(body, compressedInt(n));
        body.resize(body.size() + n, 0);
        return body;
    };
    // The part that does not depend on n: 8 bytes of header, 4 of count, 19 of key, 4 of size, 1
    // of marker and 4 of element count, 40 together. The largest array has as many elements as the
    // limit leaves after these.
    const auto fixedBytes = static_cast<std::uint32_t>(8 + bodyOf(0).size());
    const auto largestCount = static_cast<std::uint32_t>(GuiState::largestRecordBytes) - fixedBytes;

    GuiState within(0);
    const auto largest = processor_tests::envelope(bodyOf(largestCount));
    // Confirms that this record lies exactly on the limit, so that one more element below is the
    // smallest record to be refused.
    ASSERT_EQ(static_cast<juce::int64>(largest.size()), GuiState::largestRecordBytes);
    EXPECT_EQ(testkit::readRecord(within, largest), BinarySerializable::success);
    const auto kept = within.getValue("keyOfANewerVersion").getValue();
    ASSERT_TRUE(kept.isArray());
    EXPECT_EQ(kept.getArray()->size(), static_cast<int>(largestCount));

    GuiState beyond(0);
    // A value from before the load, to show that the refusal leaves the store as it was.
    beyond.insertDefault("mainTabIndex", 1);
    EXPECT_EQ(testkit::readRecord(beyond, processor_tests::envelope(bodyOf(largestCount + 1))),
              BinarySerializable::truncated);
    Bytes untouched = int32Bytes(1);
    append(untouched, text("mainTabIndex"));
    append(untouched, {1, 5, 1, 1, 0, 0, 0});
    EXPECT_EQ(processor_tests::bodyBytes(beyond), untouched) << "nothing of the refused record was loaded";
}

// A store takes only records of its own version: one of version 1 is too new for store 0 and too
// old for store 2.
TEST(GuiState, RecordsOfAnotherVersionAreRefused)
{
    GuiState written(1);
    written.insertDefault("mainTabIndex", 2);
    const auto record = testkit::recordBytes(written);

    GuiState older(0), same(1), newer(2);
    EXPECT_EQ(testkit::readRecord(older, record), BinarySerializable::newerVersion);
    EXPECT_EQ(testkit::readRecord(newer, record), BinarySerializable::olderVersion);
    EXPECT_EQ(testkit::readRecord(same, record), BinarySerializable::success);
    EXPECT_EQ(static_cast<int>(same.getValue("mainTabIndex").getValue()), 2);
    // Looking up the listeners of an unknown key adds no entry, unlike asking for its value: the
    // body written next still has a count of 0.
    EXPECT_TRUE(older.getListeners("mainTabIndex").isEmpty());
    EXPECT_EQ(processor_tests::bodyBytes(older), (Bytes{0, 0, 0, 0}));
}

// The store is loaded before the object attaches, so no later change will announce the record;
// attaching must read it.
TEST(Persistable, AttachingRestoresAStoredRecordAtOnce)
{
    auto store = std::make_shared<GuiState>(0);
    Bytes body = int32Bytes(1);
    append(body, text("guiSize"));
    append(body, binaryVar(sizeRecord(1200, 800)));
    ASSERT_EQ(processor_tests::readBody(*store, body), BinarySerializable::success);

    Size size;
    size.attach(store, "guiSize");
    EXPECT_EQ(size.width, 1200);
    EXPECT_EQ(size.height, 800);
}

// The 0 put under a new key is an int and not a record, so it must not be restored into the
// object, whose width stays 5.
TEST(Persistable, AttachingToAFreshKeyCreatesIntZeroAndLeavesTheObject)
{
    auto store = std::make_shared<GuiState>(0);
    Size size;
    size.width = 5;
    size.attach(store, "noteRange");
    EXPECT_EQ(size.width, 5);
    EXPECT_TRUE(store->getValue("noteRange").getValue().isInt());
    EXPECT_EQ(static_cast<int>(store->getValue("noteRange").getValue()), 0);
}

TEST(Persistable, LoadingRestoresEveryAttachedObjectInAttachOrder)
{
    auto store = std::make_shared<GuiState>(0);
    Size a, b, other;
    a.attach(store, "timeRange");
    b.attach(store, "timeRange");
    other.attach(store, "noteRange");

    Bytes body = int32Bytes(1);
    append(body, text("timeRange"));
    append(body, binaryVar(sizeRecord(3, 4)));
    // Drops what earlier attaching and earlier tests noted, so that only this load is recorded.
    Size::restoreOrder.clear();
    ASSERT_EQ(processor_tests::readBody(*store, body), BinarySerializable::success);
    // Both objects under the key are restored, the one attached first going first; the one under
    // another key is left alone.
    EXPECT_EQ(Size::restoreOrder, (std::vector<Size*>{&a, &b}));
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(other.width, 0);

    // Attaching again lists the object once, as the newest.
    a.attach(store, "timeRange");
    // Two and not three: the second attach moves the object to the end of the list instead of
    // listing it twice.
    EXPECT_EQ(store->getListeners("timeRange").size(), 2);
    Size::restoreOrder.clear();
    ASSERT_EQ(processor_tests::readBody(*store, body), BinarySerializable::success);
    EXPECT_EQ(Size::restoreOrder, (std::vector<Size*>{&b, &a}));
}

TEST(Persistable, ReattachingMovesTheObjectAndDestructionDetachesIt)
{
    auto store = std::make_shared<GuiState>(0);
    auto otherStore = std::make_shared<GuiState>(0);
    {
        Size size;
        size.attach(store, "noteRange");
        // An object belongs to one key of one store at a time, so a new attach has to take it off
        // the old list, whether the key or the store changes.
        size.attach(store, "timeRange");
        EXPECT_TRUE(store->getListeners("noteRange").isEmpty());
        EXPECT_EQ(store->getListeners("timeRange").size(), 1);
        size.attach(otherStore, "timeRange");
        EXPECT_TRUE(store->getListeners("timeRange").isEmpty());
        EXPECT_EQ(otherStore->getListeners("timeRange").size(), 1);
    }
    // The object is gone but the store lives on; had it stayed listed, the next load would call
    // into a destroyed object.
    EXPECT_TRUE(otherStore->getListeners("timeRange").isEmpty());
    // Nothing is checked afterwards: removing a null listener just has to return.
    store->removeListener("timeRange", nullptr);
}

TEST(Persistable, SaveStoresTheRecordAndIgnoresUnattachedObjects)
{
    Size unattached;
    // With no store attached there is nowhere to save, and the call has to return without effect.
    unattached.save();

    auto store = std::make_shared<GuiState>(0);
    Size size;
    size.attach(store, "guiSize");
    size.width = 1000;
    size.height = 900;
    size.save();
    const auto saved = store->getValue("guiSize").getValue();
    const auto* data = saved.getBinaryData();
    // The value yields no data unless it is binary, so this also shows that the record has
    // replaced the int 0 stored on attaching.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(processor_tests::toBytes(*data), sizeRecord(1000, 900));
}

TEST(Persistable, IgnoresValuesThatAreNotRecordsAndRecordsThatFail)
{
    Size size;
    size.width = 7;
    // Called directly, with no store attached: an int and a string are not binary and must leave
    // the object as it is.
    size.guiStateValueChanged("guiSize", 42);
    size.guiStateValueChanged("guiSize", "text");
    EXPECT_EQ(size.width, 7);

    // The header is valid but the body has only the first of the two ints: the width becomes 11
    // before the read fails, and it is not put back.
    const auto shortRecord = processor_tests::envelope(int32Bytes(11));
    size.guiStateValueChanged("guiSize", juce::var(shortRecord.data(), shortRecord.size()));
    EXPECT_EQ(size.width, 11); // as far as the reader got
    EXPECT_EQ(size.height, 0);
}

class TemporaryHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string at once, since setting the variable may invalidate the pointer
        // returned here.
        if (const char* previousHome = std::getenv("HOME"))
            savedHome = previousHome;
        ::setenv("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        if (savedHome.isNotEmpty())
            ::setenv("HOME", savedHome.toRawUTF8(), 1);
    }

    // Only picks an unused path and creates nothing, so the folder under test has to create its
    // parents too.
    juce::TemporaryFile home;
    juce::String savedHome;
};

TEST_F(TemporaryHome, ApplicationDataFolderIsCreatedOnceInTheUsersConfigFolder)
{
    const auto expected = home.getFile().getChildFile(".config").getChildFile("VarnokAudio");
    ASSERT_FALSE(expected.exists());
    const auto folder = getApplicationDataFolder();
    EXPECT_EQ(folder, expected);
    EXPECT_TRUE(folder.isDirectory());
    // A second call finds the folder in place and must return the same one.
    EXPECT_EQ(getApplicationDataFolder(), folder);
    // The path has become a folder with contents, which the temporary file's own clean-up does not
    // remove.
    EXPECT_TRUE(home.getFile().deleteRecursively());
}

} // namespace
