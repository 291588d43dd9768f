#include "input/fio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <system_error>

#include "input/fio_trace.h"
#include "input/record_checksum.h"
#include "input/record_context.h"
#include "input/runend.h"

namespace vosk::fio {

namespace {

constexpr std::size_t fio_buffer = std::size_t(1) << 18;  // bytes of a file's buffer

struct unit_t {
  std::string path;
  form f = form::formatted;
  action act = action::readwrite;
  bool scratch = false;
  // Formatted read-only units: the whole file as lines and a cursor.
  bool mem = false;
  std::vector<std::string> lines;
  std::size_t cursor = 0;
  // Other units: a file with a position.
  std::FILE* fp = nullptr;
  std::unique_ptr<char[]> buffer;  // fp's buffer: fp is closed before it is freed
  long last_line_start = -1;  // where the last formatted line written starts
  // The position is the end of the file. A sequential write elsewhere (after a
  // rewind, a step back or a read, or at the start of an old file) makes the
  // written line or record the last one: what followed it is cut off.
  bool at_end = true;
  // The file position when it is known without asking the file (-1: ask);
  // kept by write_line so that writing a line costs no system call.
  long pos = -1;
  enum class op { none, reading, writing } last = op::none;
  // The running checksum of the records (see record_checksum.h).
  bool summing = false;
  std::uint32_t sum = 0;
  // Records before the position of an unformatted unit read from the start.
  long long records = 0;
  std::mutex mtx;
  // A unit still open when the table goes (the end of the program) is
  // closed here, while its buffer exists: the runtime would flush it later.
  ~unit_t() {
    if (fp) std::fclose(fp);
  }
};

// CRC-32 (the polynomial of zip files, reflected), eight bytes at a time by
// eight tables (table 0 that of the 256 byte values, table k that of a byte
// followed by k zero bytes); sum is the running value before its final
// inversion. A restart dump of a large model sums hundreds of megabytes.
const std::array<std::array<std::uint32_t, 256>, 8> fio_crc_tables = [] {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1u ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n)
    for (int k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFFu] ^ (t[k - 1][n] >> 8);
  return t;
}();

// The running value c after the n bytes from b, by the tables.
std::uint32_t crc_tables(std::uint32_t c, const unsigned char* b, std::size_t n) {
  const auto& t = fio_crc_tables;
  for (; n >= 8; n -= 8, b += 8) {
    const std::uint32_t lo = c ^ (std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                  std::uint32_t(b[3]) << 24);
    c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^ t[3][b[4]] ^
        t[2][b[5]] ^ t[1][b[6]] ^ t[0][b[7]];
  }
  for (; n > 0; --n, ++b) c = t[0][(c ^ *b) & 0xFFu] ^ (c >> 8);
  return c;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VOSK_CRC_FOLD 1
// The same for n bytes, n a multiple of 16 and at least 64, by carry-less
// multiplication: four 16-byte lanes folded 64 bytes at a time, then into
// one lane, then reduced to 32 bits (Barrett). The constants are powers of
// x modulo the polynomial, bit-reflected: x^(4*128+32) and x^(4*128-32)
// mod P for the 64-byte fold, x^(128+32) and x^(128-32) for the 16-byte
// fold, x^64 for the last 64 bits, then floor(x^64 / P) and P.
__attribute__((target("pclmul,sse2"))) inline __m128i crc_fold_lane(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}
__attribute__((target("pclmul,sse2"))) inline __m128i crc_load(const unsigned char* q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}
__attribute__((target("pclmul,sse2"))) std::uint32_t crc_fold(std::uint32_t crc, const unsigned char* b,
                                                              std::size_t n) {
  const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
  const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
  const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124LL);
  const __m128i poly = _mm_set_epi64x(0x1f7011641LL, 0x1db710641LL);
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  __m128i x1 = _mm_xor_si128(crc_load(b), _mm_cvtsi32_si128(int(crc)));
  __m128i x2 = crc_load(b + 16), x3 = crc_load(b + 32), x4 = crc_load(b + 48);
  b += 64;
  n -= 64;
  for (; n >= 64; n -= 64, b += 64) {
    x1 = crc_fold_lane(x1, k1k2, crc_load(b));
    x2 = crc_fold_lane(x2, k1k2, crc_load(b + 16));
    x3 = crc_fold_lane(x3, k1k2, crc_load(b + 32));
    x4 = crc_fold_lane(x4, k1k2, crc_load(b + 48));
  }
  x1 = crc_fold_lane(x1, k3k4, x2);
  x1 = crc_fold_lane(x1, k3k4, x3);
  x1 = crc_fold_lane(x1, k3k4, x4);
  for (; n >= 16; n -= 16, b += 16) x1 = crc_fold_lane(x1, k3k4, crc_load(b));
  // 128 bits to 64 (with 32 zero bits appended), then to 32.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(k3k4, x1, 0x01));
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

const bool crc_fold_usable = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") != 0;
}();
#endif

// The running checksum of unit u after the n bytes from p; long stretches
// by the folding where the processor has it (the same value), the rest by
// the tables.
void fio_add_to_sum(unit_t& u, const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  std::uint32_t c = u.sum;
#ifdef VOSK_CRC_FOLD
  if (n >= 64 && crc_fold_usable) {
    const std::size_t m = n & ~std::size_t(15);
    c = crc_fold(c, b, m);
    b += m;
    n -= m;
  }
#endif
  u.sum = crc_tables(c, b, n);
}

// One record into the running checksum of its unit: length field, payload.
void fio_sum_record(unit_t& u, std::int32_t len, const void* payload) {
  if (!u.summing) return;
  fio_add_to_sum(u, &len, 4);
  fio_add_to_sum(u, payload, std::size_t(len));
}

std::map<int, std::unique_ptr<unit_t>> table;
std::shared_mutex table_mtx;
// The open units of the lower numbers (all that the program itself uses)
// also by number, so that finding one, as every line and record does, takes
// no lock; set and cleared under table_mtx with the table.
constexpr int direct_units = 256;
std::array<std::atomic<unit_t*>, direct_units> direct{};
std::mutex screen_mtx;
thread_local std::string last_err;

int fail(int code, const std::string& what) {
  last_err = what;
  return code > 0 ? code : EIO;
}

unit_t* find(int unit) {
  if (unit >= 0 && unit < direct_units) return direct[std::size_t(unit)].load(std::memory_order_acquire);
  std::shared_lock lk(table_mtx);
  auto it = table.find(unit);
  return it == table.end() ? nullptr : it->second.get();
}

// A unit opened: into the table.
int install(int unit, std::unique_ptr<unit_t> u) {
  std::unique_lock lk(table_mtx);
  if (unit >= 0 && unit < direct_units) direct[std::size_t(unit)].store(u.get(), std::memory_order_release);
  table[unit] = std::move(u);
  return 0;
}

// Switching between reading and writing a stdio stream needs a positioning call.
void switch_to(unit_t& u, unit_t::op o) {
  if (o != unit_t::op::writing) u.pos = -1;
  if (u.last != o && u.last != unit_t::op::none) std::fseek(u.fp, 0, SEEK_CUR);
  u.last = o;
}

bool load_lines(const std::string& path, std::vector<std::string>& lines) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  char buf[65536];
  std::size_t n;
  // The list gets room for the file's lines first (a pass that counts the
  // line ends), so that it does not move its lines as it grows; a file that
  // cannot be read twice (a pipe) is read once.
  struct stat st {};
  if (::fstat(::fileno(fp), &st) == 0 && S_ISREG(st.st_mode)) {
    std::size_t ends = 0;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0)
      for (const char* p = buf; (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(buf + n - p))));
           ++p)
        ++ends;
    if (std::ferror(fp) || std::fseek(fp, 0, SEEK_SET) != 0) {
      std::fclose(fp);
      return false;
    }
    lines.reserve(lines.size() + ends + 1);
  }
  // The line that runs past the end of a block of the file: its first part.
  std::string cur;
  bool pending = false;
  const auto take = [&lines](std::string&& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  };
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) {
    const char* p = buf;
    const char* const end = buf + n;
    while (p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
      if (!nl) {
        cur.append(p, std::size_t(end - p));
        pending = true;
        break;
      }
      if (pending) {
        cur.append(p, std::size_t(nl - p));
        take(std::move(cur));
        cur.clear();
        pending = false;
      } else {
        take(std::string(p, std::size_t(nl - p)));
      }
      p = nl + 1;
    }
  }
  bool ok = !std::ferror(fp);
  std::fclose(fp);
  if (pending) take(std::move(cur));
  return ok;
}

std::string scratch_name(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path dir = path.empty() ? fs::path(".") : fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  std::string tmpl = (dir / "vosk_scratch_XXXXXX").string();
  std::vector<char> b(tmpl.begin(), tmpl.end());
  b.push_back('\0');
  int fd = ::mkstemp(b.data());
  if (fd < 0) return {};
  ::close(fd);
  return std::string(b.data());
}

// After a write that was not at the end of the file: the record written
// becomes the last one.
int cut_after_write(unit_t& u) {
  if (u.at_end) return 0;
  if (std::fflush(u.fp) != 0 || ::ftruncate(::fileno(u.fp), std::ftell(u.fp)) != 0)
    return fail(errno ? errno : EIO, "cannot write to " + u.path);
  u.at_end = true;
  return 0;
}

// Start of the line that ends before position p (p just after a newline or at
// the end of the file); -1 on a read failure.
long start_of_line_before(std::FILE* fp, long p) {
  if (p <= 0) return 0;
  long q = p - 1;
  // Skip the newline that ends the line itself.
  if (std::fseek(fp, q, SEEK_SET) != 0) return -1;
  int c = std::fgetc(fp);
  if (c == '\n') --q;
  while (q >= 0) {
    // Read backwards in blocks.
    long from = std::max(0L, q - 4095);
    long len = q - from + 1;
    char buf[4096];
    if (std::fseek(fp, from, SEEK_SET) != 0) return -1;
    if (std::fread(buf, 1, std::size_t(len), fp) != std::size_t(len)) return -1;
    for (long i = len - 1; i >= 0; --i)
      if (buf[i] == '\n') return from + i + 1;
    q = from - 1;
  }
  return 0;
}

}  // namespace

std::string last_error() { return last_err; }

int open(int unit, const std::string& path, const open_options& o) {
  if (find(unit)) return 0;  // already open: keep the file and its position
  namespace fs = std::filesystem;
  auto u = std::make_unique<unit_t>();
  u->f = o.f;
  u->act = o.act;
  std::string name = path;
  std::error_code ec;
  const bool exists = !name.empty() && fs::exists(name, ec);
  switch (o.st) {
    case status::old:
      if (!exists) return fail(ENOENT, "file not found: " + name);
      break;
    case status::new_file:
      if (exists) return fail(EEXIST, "file already exists: " + name);
      break;
    case status::scratch:
      name = scratch_name(path);
      if (name.empty()) return fail(errno, "cannot create a scratch file beside " + path);
      u->scratch = true;
      break;
    default:
      break;
  }
  u->path = name;
  if (o.f == form::formatted && o.act == action::read) {
    u->mem = true;
    if (!load_lines(name, u->lines)) return fail(errno, "cannot read " + name);
    if (o.pos == position::append) u->cursor = u->lines.size();
  } else {
    const bool create = o.st == status::new_file || o.st == status::replace || o.st == status::scratch ||
                        (o.st == status::unknown && !exists);
    const char* mode = o.act == action::read ? "rb" : (create ? "w+b" : "r+b");
    u->fp = std::fopen(name.c_str(), mode);
    if (!u->fp && o.act == action::write && !create) u->fp = std::fopen(name.c_str(), "ab");
    if (!u->fp) return fail(errno, std::string("cannot open ") + name + ": " + std::strerror(errno));
    // A record file gets a buffer of some hundred kilobytes: the results and
    // restart files of a large model are tens of megabytes, written a few
    // kilobytes a call; so does a text file opened for it (the listing).
    // Other text files (run logs that users follow among them) keep the
    // runtime's buffer.
    if (o.f == form::unformatted || o.large_buffer) {
      u->buffer = std::make_unique<char[]>(fio_buffer);
      std::setvbuf(u->fp, u->buffer.get(), _IOFBF, fio_buffer);
    }
    if (o.pos == position::append) std::fseek(u->fp, 0, SEEK_END);
    u->at_end = create || o.pos == position::append || std::filesystem::file_size(name, ec) == 0;
  }
  return install(unit, std::move(u));
}

int open_lines(int unit, const std::string& path, std::vector<std::string>&& lines) {
  if (find(unit)) return 0;  // already open: keep the file and its position
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return fail(ENOENT, "file not found: " + path);
  auto u = std::make_unique<unit_t>();
  u->f = form::formatted;
  u->act = action::read;
  u->path = path;
  u->mem = true;
  u->lines = std::move(lines);
  return install(unit, std::move(u));
}

bool is_open(int unit) { return find(unit) != nullptr; }

bool is_formatted(int unit) {
  unit_t* u = find(unit);
  return u && u->f == form::formatted;
}

std::string name_of(int unit) {
  unit_t* u = find(unit);
  return u ? u->path : std::string();
}

int close(int unit, bool delete_file) {
  std::unique_ptr<unit_t> u;
  {
    std::unique_lock lk(table_mtx);
    auto it = table.find(unit);
    if (it == table.end()) return 0;
    if (unit >= 0 && unit < direct_units) direct[std::size_t(unit)].store(nullptr, std::memory_order_release);
    u = std::move(it->second);
    table.erase(it);
  }
  int rc = 0;
  if (u->fp && std::fclose(u->fp) != 0) rc = fail(errno, "cannot close " + u->path);
  u->fp = nullptr;
  if (delete_file || u->scratch) {
    std::error_code ec;
    std::filesystem::remove(u->path, ec);
  }
  return rc;
}

void close_all() {
  std::vector<int> units;
  {
    std::shared_lock lk(table_mtx);
    for (auto& [k, v] : table) units.push_back(k);
  }
  for (int k : units) close(k, false);
}

int rewind(int unit) {
  unit_t* u = find(unit);
  if (!u) return 0;
  std::lock_guard lk(u->mtx);
  if (u->mem) {
    u->cursor = 0;
    return 0;
  }
  std::rewind(u->fp);
  u->pos = -1;
  u->last = unit_t::op::none;
  u->last_line_start = -1;
  u->at_end = false;
  u->records = 0;
  return 0;
}

int backspace(int unit) {
  unit_t* u = find(unit);
  if (!u) return 0;
  std::lock_guard lk(u->mtx);
  if (u->mem) {
    if (u->cursor > 0) --u->cursor;
    return 0;
  }
  std::fflush(u->fp);
  u->pos = -1;
  long p = std::ftell(u->fp);
  if (p <= 0) return 0;
  u->last = unit_t::op::none;
  u->at_end = false;
  if (u->f == form::formatted) {
    long s = start_of_line_before(u->fp, p);
    if (s < 0) return fail(EIO, "cannot step back on " + u->path);
    std::fseek(u->fp, s, SEEK_SET);
    u->last_line_start = -1;
    return 0;
  }
  std::int32_t len = 0;
  if (p < 8 || std::fseek(u->fp, p - 4, SEEK_SET) != 0 || std::fread(&len, 4, 1, u->fp) != 1 || len < 0 ||
      long(len) + 8 > p)
    return fail(EIO, "cannot step back over a record on " + u->path);
  std::fseek(u->fp, p - 8 - long(len), SEEK_SET);
  if (u->records > 0) --u->records;
  return 0;
}

int flush(int unit) {
  unit_t* u = find(unit);
  if (!u || !u->fp) return 0;
  std::lock_guard lk(u->mtx);
  return std::fflush(u->fp) == 0 ? 0 : fail(errno, "cannot flush " + u->path);
}

int free_unit(int from) {
  std::shared_lock lk(table_mtx);
  int k = from;
  while (table.count(k) || k == 5 || k == 6) ++k;
  return k;
}

void screen(std::string_view text) {
  std::lock_guard lk(screen_mtx);
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int write_line(int unit, std::string_view text) {
  unit_t* u = find(unit);
  if (!u) {
    if (unit == 6) {
      screen(text);
      return 0;
    }
    return fail(EBADF, "unit " + std::to_string(unit) + " is not open");
  }
  if (u->f != form::formatted || u->mem || u->act == action::read)
    return fail(EBADF, "unit " + std::to_string(unit) + " is not open for formatted writing");
  std::lock_guard lk(u->mtx);
  switch_to(*u, unit_t::op::writing);
  u->last_line_start = u->pos >= 0 ? u->pos : std::ftell(u->fp);
  u->pos = -1;
  if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), u->fp) != text.size()) || std::fputc('\n', u->fp) == EOF)
    return fail(errno ? errno : EIO, "cannot write to " + u->path);
  if (int rc = cut_after_write(*u)) return rc;
  u->pos = u->last_line_start + long(text.size()) + 1;
  return 0;
}

int rewrite_last_line(int unit, std::string_view text) {
  unit_t* u = find(unit);
  if (!u || u->f != form::formatted || u->mem) return fail(EBADF, "unit is not open for writing");
  std::lock_guard lk(u->mtx);
  std::fflush(u->fp);
  u->pos = -1;
  long start = u->last_line_start;
  if (start < 0) {
    // No line written through this unit yet (a file reopened after a restart):
    // the last line is found from the end of the file.
    std::fseek(u->fp, 0, SEEK_END);
    start = start_of_line_before(u->fp, std::ftell(u->fp));
    if (start < 0) return fail(EIO, "cannot find the last line of " + u->path);
  }
  std::fflush(u->fp);
  if (::ftruncate(::fileno(u->fp), start) != 0) return fail(errno, "cannot rewrite " + u->path);
  std::fseek(u->fp, start, SEEK_SET);
  u->last = unit_t::op::writing;
  u->last_line_start = start;
  u->at_end = true;
  if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), u->fp) != text.size()) || std::fputc('\n', u->fp) == EOF)
    return fail(errno ? errno : EIO, "cannot write to " + u->path);
  return cut_after_write(*u);
}

std::size_t lines_read(int unit) {
  unit_t* u = find(unit);
  if (!u || !u->mem) return 0;
  std::lock_guard lk(u->mtx);
  return u->cursor;
}

std::size_t leading_lines(int unit, bool (*take)(std::string_view line)) {
  unit_t* u = find(unit);
  if (!u || !u->mem) return 0;
  std::lock_guard lk(u->mtx);
  std::size_t k = u->cursor;
  while (k < u->lines.size() && take(u->lines[k])) ++k;
  return k - u->cursor;
}

int read_line(int unit, std::string& text) {
  text.clear();
  unit_t* u = find(unit);
  if (!u) return fail(EBADF, "unit " + std::to_string(unit) + " is not open");
  if (u->f != form::formatted) return fail(EBADF, "unit is not formatted");
  std::lock_guard lk(u->mtx);
  if (u->mem) {
    if (u->cursor >= u->lines.size()) return -1;
    text = u->lines[u->cursor++];
    return 0;
  }
  switch_to(*u, unit_t::op::reading);
  u->at_end = false;
  int c;
  bool any = false;
  while ((c = std::getc(u->fp)) != EOF) {
    any = true;
    if (c == '\n') break;
    text.push_back(char(c));
  }
  if (std::ferror(u->fp)) return fail(EIO, "cannot read " + u->path);
  if (!any) return -1;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return 0;
}

// ---- records ----

record& record::bytes(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  buf_.insert(buf_.end(), b, b + n);
  return *this;
}
record& record::i4(int v) {
  std::int32_t x = v;
  return bytes(&x, 4);
}
record& record::r8(double v) { return bytes(&v, 8); }
record& record::l4(bool v) { return i4(v ? -1 : 0); }
record& record::text(std::string_view s, int width) {
  std::size_t w = width < 0 ? 0 : std::size_t(width);
  std::size_t n = std::min(s.size(), w);
  bytes(s.data(), n);
  buf_.insert(buf_.end(), w - n, static_cast<unsigned char>(' '));
  return *this;
}
record& record::ints(const int* p, std::ptrdiff_t n) {
  static_assert(sizeof(int) == 4);
  return n > 0 ? bytes(p, std::size_t(n) * 4) : *this;
}
record& record::reals(const double* p, std::ptrdiff_t n) { return n > 0 ? bytes(p, std::size_t(n) * 8) : *this; }

int write_record(int unit, const record& r) {
  unit_t* u = find(unit);
  if (!u) return fail(EBADF, "unit " + std::to_string(unit) + " is not open");
  if (u->f != form::unformatted || u->act == action::read)
    return fail(EBADF, "unit " + std::to_string(unit) + " is not open for unformatted writing");
  if (r.size() > 0x7fffffffu) return fail(EFBIG, "record too long for " + u->path);
  std::lock_guard lk(u->mtx);
  switch_to(*u, unit_t::op::writing);
  std::int32_t len = std::int32_t(r.size());
  const auto& p = r.payload();
  if (std::fwrite(&len, 4, 1, u->fp) != 1 || (len > 0 && std::fwrite(p.data(), 1, p.size(), u->fp) != p.size()) ||
      std::fwrite(&len, 4, 1, u->fp) != 1)
    return fail(errno ? errno : EIO, "cannot write to " + u->path);
  fio_sum_record(*u, len, p.data());
  return cut_after_write(*u);
}

void checksum_begin(int unit) {
  if (unit_t* u = find(unit)) {
    std::lock_guard lk(u->mtx);
    u->summing = true;
    u->sum = 0xFFFFFFFFu;
  }
}

std::uint32_t checksum_take(int unit) {
  unit_t* u = find(unit);
  if (!u) return 0;
  std::lock_guard lk(u->mtx);
  const std::uint32_t c = u->sum ^ 0xFFFFFFFFu;
  u->sum = 0xFFFFFFFFu;
  return c;
}

namespace {

// Reads the framing of the next record: its length checked against the file.
// Leaves the position after the leading length field.
int read_head(unit_t& u, std::int32_t& len) {
  switch_to(u, unit_t::op::reading);
  u.at_end = false;
  std::size_t got = std::fread(&len, 1, 4, u.fp);
  if (got == 0 && std::feof(u.fp)) return -1;
  if (got != 4) return fail(EIO, "truncated record length on " + u.path);
  struct stat st;
  long here = std::ftell(u.fp);
  if (::fstat(::fileno(u.fp), &st) != 0) return fail(errno, "cannot inspect " + u.path);
  if (len < 0 || (long long)here + len + 4 > (long long)st.st_size)
    return fail(EIO, "record length " + std::to_string(len) + " does not fit the file " + u.path);
  return 0;
}

}  // namespace

int read_record(int unit, record_in& r) {
  r.buf_.clear();
  r.pos_ = 0;
  r.unit_ = unit;
  unit_t* u = find(unit);
  if (!u) return fail(EBADF, "unit " + std::to_string(unit) + " is not open");
  if (u->f != form::unformatted) return fail(EBADF, "unit is not unformatted");
  std::lock_guard lk(u->mtx);
  std::int32_t len = 0;
  if (int rc = read_head(*u, len)) {
    // The end of the file is a failure to a reader that expects a record:
    // it gets its reason too.
    if (rc < 0) last_err = "the file ends before the record on " + u->path;
    return rc;
  }
  r.buf_.resize(std::size_t(len));
  const long long at = record_read_hook ? (long long)std::ftell(u->fp) : 0;
  std::int32_t tail = -1;
  if ((len > 0 && std::fread(r.buf_.data(), 1, std::size_t(len), u->fp) != std::size_t(len)) ||
      std::fread(&tail, 4, 1, u->fp) != 1 || tail != len) {
    r.buf_.clear();
    return fail(EIO, "corrupt record framing on " + u->path);
  }
  fio_sum_record(*u, len, r.buf_.data());
  r.number_ = ++u->records;
  if (record_read_hook) record_read_hook(unit, r.buf_.data(), r.buf_.size(), at);
  return 0;
}

int skip_record(int unit) {
  unit_t* u = find(unit);
  if (!u) return fail(EBADF, "unit " + std::to_string(unit) + " is not open");
  std::lock_guard lk(u->mtx);
  std::int32_t len = 0;
  if (int rc = read_head(*u, len)) return rc;
  std::int32_t tail = -1;
  if (std::fseek(u->fp, len, SEEK_CUR) != 0 || std::fread(&tail, 4, 1, u->fp) != 1 || tail != len)
    return fail(EIO, "corrupt record framing on " + u->path);
  ++u->records;
  return 0;
}

long long next_record_length(int unit) {
  unit_t* u = find(unit);
  if (!u) return -1;
  std::lock_guard lk(u->mtx);
  std::int32_t len = 0;
  long here = std::ftell(u->fp);
  int rc = read_head(*u, len);
  std::fseek(u->fp, here, SEEK_SET);
  u->last = unit_t::op::none;
  return rc == 0 ? (long long)len : -1;
}

long long bytes_left(int unit) {
  unit_t* u = find(unit);
  if (!u || u->f != form::unformatted || !u->fp) return -1;
  std::lock_guard lk(u->mtx);
  struct stat st;
  const long here = std::ftell(u->fp);
  if (here < 0 || ::fstat(::fileno(u->fp), &st) != 0) return -1;
  return std::max<long long>((long long)st.st_size - here, 0);
}

namespace {
thread_local std::string record_context;
thread_local std::string finite_context;
}

void set_record_context(std::string_view who) { record_context = std::string(who); }

finite_reals_scope::finite_reals_scope(std::string_view who) : previous_(finite_context) {
  finite_context = std::string(who);
}
finite_reals_scope::~finite_reals_scope() { finite_context = previous_; }

void record_in::check_finite(const double* p, std::ptrdiff_t n) const {
  if (finite_context.empty()) return;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    if (std::isfinite(p[i])) continue;
    const std::string v = std::isnan(p[i]) ? "NAN" : p[i] > 0 ? "+INF" : "-INF";
    const std::string who = finite_context;
    finite_context.clear();  // the stop's own writes read nothing, but leave no scope behind
    runen3(who + ": THE FILE " + name_of(unit_) + " HOLDS THE NON-FINITE VALUE " + v + " IN RECORD " +
           std::to_string(number_));
  }
}

void record_in::need(std::size_t n) {
  if (pos_ + n <= buf_.size()) return;
  const std::string tail = "THE RECORD HOLDS FEWER ITEMS THAN EXPECTED";
  if (!record_context.empty())
    runen3(record_context + ": THE RESTART FILE IS DAMAGED: " + tail + " (UNIT " + std::to_string(unit_) + ")");
  runen3("READING UNIT " + std::to_string(unit_) + ": " + tail);
}
void record_in::bytes(void* p, std::size_t n) {
  need(n);
  if (n) std::memcpy(p, buf_.data() + pos_, n);
  pos_ += n;
}
int record_in::i4() {
  std::int32_t x;
  if (ints_taken_hook && pos_ + 4 <= buf_.size()) ints_taken_hook(buf_.data() + pos_, 1);
  bytes(&x, 4);
  return x;
}
double record_in::r8() {
  double x;
  bytes(&x, 8);
  check_finite(&x, 1);
  return x;
}
bool record_in::l4() {
  std::int32_t x;
  bytes(&x, 4);
  return (x & 1) != 0;
}
std::string record_in::text(int width) {
  std::size_t w = width < 0 ? 0 : std::size_t(width);
  need(w);
  std::string s(reinterpret_cast<const char*>(buf_.data() + pos_), w);
  pos_ += w;
  std::size_t e = s.find_last_not_of(' ');
  s.resize(e == std::string::npos ? 0 : e + 1);
  return s;
}
void record_in::ints(int* p, std::ptrdiff_t n) {
  if (n > 0 && ints_taken_hook && pos_ + std::size_t(n) * 4 <= buf_.size()) ints_taken_hook(buf_.data() + pos_, n);
  if (n > 0) bytes(p, std::size_t(n) * 4);
}
void record_in::reals(double* p, std::ptrdiff_t n) {
  if (n > 0) bytes(p, std::size_t(n) * 8);
  check_finite(p, n);
}

}  // namespace vosk::fio
