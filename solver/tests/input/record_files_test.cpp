// Unformatted record files: our writer's bytes equal the Fortran runtime's,
// our reader reads the runtime's records, and a reader never trusts a length
// that does not fit the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/fio.h"
#include "input/record_checksum.h"
#include "input/runend.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

const fio::open_options unf_replace{fio::form::unformatted, fio::status::replace, fio::position::asis};
const fio::open_options unf_old{fio::form::unformatted, fio::status::old, fio::position::asis};

void write_reference_records(int unit) {
  fio::record r;
  r.i4(7).r8(1.5).text("ABC", 6).l4(true).l4(false);
  ASSERT_EQ(fio::write_record(unit, r), 0);
  ASSERT_EQ(fio::write_record(unit, fio::record()), 0);
  const int iv[3] = {1, -2, 2147483647};
  ASSERT_EQ(fio::write_record(unit, fio::record().ints(iv, 3)), 0);
  rvec rv(1000);
  for (int i = 1; i <= 1000; ++i) rv(i) = double(i) / 7.0;
  ASSERT_EQ(fio::write_record(unit, fio::record().reals(rv)), 0);
  ASSERT_EQ(fio::write_record(unit, fio::record().text("ELSET", 6)), 0);
}

class RecordFiles : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
  std::string oracle_file() {
    std::string path = dir.file("oracle.bin");
    std::string cmd = std::string(VOSK_ORACLE_DIR) + "/oracle_records " + path;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return path;
  }
  tk::tmpdir dir;
};

TEST_F(RecordFiles, WriterMatchesFortranRuntimeByteForByte) {
  std::string ref = oracle_file();
  std::string ours = dir.file("ours.bin");
  ASSERT_EQ(fio::open(50, ours, unf_replace), 0);
  write_reference_records(50);
  ASSERT_EQ(fio::close(50), 0);
  std::string a = tk::slurp(ref), b = tk::slurp(ours);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b);
}

TEST_F(RecordFiles, ReaderTakesItemsSkipsAndStepsBack) {
  std::string ref = oracle_file();
  ASSERT_EQ(fio::open(51, ref, unf_old), 0);
  fio::record_in r;
  // First record: 4 + 8 + 6 + 4 + 4 bytes.
  EXPECT_EQ(fio::next_record_length(51), 26);
  ASSERT_EQ(fio::read_record(51, r), 0);
  EXPECT_EQ(r.length(), 26u);
  EXPECT_EQ(r.i4(), 7);
  EXPECT_EQ(r.r8(), 1.5);
  EXPECT_EQ(r.text(6), "ABC");
  EXPECT_TRUE(r.l4());
  EXPECT_FALSE(r.l4());
  // The empty record, then a partial read of the integers.
  ASSERT_EQ(fio::read_record(51, r), 0);
  EXPECT_EQ(r.length(), 0u);
  ASSERT_EQ(fio::read_record(51, r), 0);
  EXPECT_EQ(r.i4(), 1);
  EXPECT_TRUE(r.counts_fit(2, 4));
  EXPECT_FALSE(r.counts_fit(3, 4));
  EXPECT_FALSE(r.counts_fit(-1, 4));
  // Step back over the integer record and read it again whole.
  ASSERT_EQ(fio::backspace(51), 0);
  ivec iv(3);
  ASSERT_EQ(fio::read_record(51, r), 0);
  r.ints(iv);
  EXPECT_EQ(iv(2), -2);
  EXPECT_EQ(iv(3), 2147483647);
  // Skip the reals; the last record is the set marker; then end of file.
  ASSERT_EQ(fio::skip_record(51), 0);
  ASSERT_EQ(fio::read_record(51, r), 0);
  EXPECT_EQ(r.text(6), "ELSET");
  EXPECT_EQ(fio::read_record(51, r), -1);
  EXPECT_EQ(fio::next_record_length(51), -1);
}

TEST_F(RecordFiles, ReadingPastTheRecordStopsTheRun) {
  std::string ref = oracle_file();
  ASSERT_EQ(fio::open(51, ref, unf_old), 0);
  fio::record_in r;
  ASSERT_EQ(fio::read_record(51, r), 0);
  r.i4();
  r.r8();
  r.text(6);
  r.l4();
  r.l4();
  EXPECT_THROW(r.i4(), run_stopped);
}

TEST_F(RecordFiles, CorruptFramingIsAnErrorNotAnAllocation) {
  // A length field that claims two gigabytes in a file of twelve bytes, and a
  // trailing length that disagrees with the leading one.
  std::string bad = dir.file("bad.bin");
  std::string huge("\xff\xff\xff\x7f" "abcd" "\x04\x00\x00\x00", 12);
  tk::spit(bad, huge);
  ASSERT_EQ(fio::open(51, bad, unf_old), 0);
  fio::record_in r;
  EXPECT_GT(fio::read_record(51, r), 0);
  EXPECT_EQ(r.length(), 0u);
  fio::close(51);
  std::string mism = dir.file("mism.bin");
  tk::spit(mism, std::string("\x04\x00\x00\x00" "abcd" "\x05\x00\x00\x00", 12));
  ASSERT_EQ(fio::open(51, mism, unf_old), 0);
  EXPECT_GT(fio::read_record(51, r), 0);
  fio::close(51);
  // A truncated length field.
  std::string cut = dir.file("cut.bin");
  tk::spit(cut, std::string("\x04\x00", 2));
  ASSERT_EQ(fio::open(51, cut, unf_old), 0);
  EXPECT_GT(fio::read_record(51, r), 0);
}

TEST_F(RecordFiles, TheEndOfTheFileIsAFailureWithItsReason) {
  const std::string path = dir.file("one.bin");
  tk::spit(path, std::string("\x01\x00\x00\x00" "a" "\x01\x00\x00\x00", 9));
  ASSERT_EQ(fio::open(51, path, unf_old), 0);
  fio::record_in r;
  ASSERT_EQ(fio::read_record(51, r), 0);
  EXPECT_LT(fio::read_record(51, r), 0);
  EXPECT_EQ(fio::last_error(), "the file ends before the record on " + path);
}

TEST_F(RecordFiles, TheChecksumCoversTheLengthAndPayloadOfEveryRecordWrittenOrRead) {
  // CRC-32 of the bytes 09 00 00 00 "123456789" (zlib.crc32: 0xa51c61e2),
  // then of the empty record's length field 00 00 00 00 as well (0x54ecfd82).
  const std::string path = dir.file("sum.bin");
  ASSERT_EQ(fio::open(50, path, unf_replace), 0);
  fio::write_record(50, fio::record().text("ignored", 7));  // before the start
  fio::checksum_begin(50);
  fio::write_record(50, fio::record().text("123456789", 9));
  EXPECT_EQ(fio::checksum_take(50), 0xa51c61e2u);
  fio::write_record(50, fio::record().text("123456789", 9));
  fio::write_record(50, fio::record());
  EXPECT_EQ(fio::checksum_take(50), 0x54ecfd82u);
  fio::close(50);

  ASSERT_EQ(fio::open(51, path, unf_old), 0);
  fio::record_in r;
  ASSERT_EQ(fio::read_record(51, r), 0);
  fio::checksum_begin(51);
  ASSERT_EQ(fio::read_record(51, r), 0);
  EXPECT_EQ(fio::checksum_take(51), 0xa51c61e2u);
  ASSERT_EQ(fio::read_record(51, r), 0);
  ASSERT_EQ(fio::read_record(51, r), 0);
  EXPECT_EQ(fio::checksum_take(51), 0x54ecfd82u);
  EXPECT_EQ(fio::checksum_take(77), 0u);  // not open
}

TEST_F(RecordFiles, TheChecksumOfALongRecordIsThatOfItsBytes) {
  // 1 003 bytes (3 + 7 i mod 256) after their length field: a record longer
  // than the eight bytes summed at a time, with a tail of three
  // (zlib.crc32 of the 1 007 bytes: 0x94ee94dc).
  std::string text;
  for (int i = 0; i < 1003; ++i) text += char((i * 7 + 3) % 256);
  const std::string path = dir.file("long.bin");
  ASSERT_EQ(fio::open(50, path, unf_replace), 0);
  fio::checksum_begin(50);
  fio::write_record(50, fio::record().text(text, 1003));
  EXPECT_EQ(fio::checksum_take(50), 0x94ee94dcu);
  fio::close(50);
}

// The checksum of records of every length up to some hundreds of bytes and
// of a few long ones (the long stretches are summed another way than the
// short ones and the tails): each against CRC-32 worked out bit by bit from
// its definition over the length field and the payload.
TEST_F(RecordFiles, TheChecksumOfRecordsOfAnyLengthIsThatOfTheirBytes) {
  const auto bitwise = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  std::vector<int> lengths;
  for (int n = 0; n <= 300; ++n) lengths.push_back(n);
  for (int n : {1024, 4096 + 13, 65536 + 7, 1000003}) lengths.push_back(n);
  const std::string path = dir.file("lengths.bin");
  ASSERT_EQ(fio::open(50, path, unf_replace), 0);
  std::uint32_t x = 12345u;  // a fixed sequence of bytes
  for (int n : lengths) {
    std::string text(std::size_t(n), '\0');
    for (char& ch : text) {
      x = x * 1103515245u + 12345u;
      ch = char(x >> 24);
    }
    std::string framed(4, '\0');
    for (int k = 0; k < 4; ++k) framed[std::size_t(k)] = char((n >> (8 * k)) & 0xFF);
    framed += text;
    fio::checksum_begin(50);
    ASSERT_EQ(fio::write_record(50, fio::record().text(text, n)), 0);
    EXPECT_EQ(fio::checksum_take(50), bitwise(framed)) << n;
  }
  fio::close(50);
}

TEST_F(RecordFiles, ARecordWrittenAfterASkipBackIsTheLast) {
  std::string path = dir.file("cut.bin");
  ASSERT_EQ(fio::open(50, path, unf_replace), 0);
  for (int i = 1; i <= 3; ++i) fio::write_record(50, fio::record().i4(i));
  fio::backspace(50);
  fio::backspace(50);
  fio::write_record(50, fio::record().i4(9));
  fio::rewind(50);
  fio::record_in r;
  ASSERT_EQ(fio::read_record(50, r), 0);
  EXPECT_EQ(r.i4(), 1);
  ASSERT_EQ(fio::read_record(50, r), 0);
  EXPECT_EQ(r.i4(), 9);
  EXPECT_EQ(fio::read_record(50, r), -1);
}

TEST_F(RecordFiles, AppendingContinuesAfterTheOldRecords) {
  std::string path = dir.file("app.bin");
  ASSERT_EQ(fio::open(11, path, unf_replace), 0);
  fio::write_record(11, fio::record().i4(1));
  fio::close(11);
  ASSERT_EQ(fio::open(11, path, {fio::form::unformatted, fio::status::unknown, fio::position::append}), 0);
  fio::write_record(11, fio::record().i4(2));
  fio::close(11);
  ASSERT_EQ(fio::open(11, path, unf_old), 0);
  fio::record_in r;
  ASSERT_EQ(fio::read_record(11, r), 0);
  EXPECT_EQ(r.i4(), 1);
  ASSERT_EQ(fio::read_record(11, r), 0);
  EXPECT_EQ(r.i4(), 2);
  EXPECT_EQ(fio::read_record(11, r), -1);
}

}  // namespace
