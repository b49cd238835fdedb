// Timezones of places for the date formatting functions: the offset and
// name an IANA zone (America/New_York) gives an instant, and the name the
// zones of a country give an offset. The data is the system's compiled zone
// database (TZif files and zone.tab under /usr/share/zoneinfo), read here
// directly: the process's TZ setting and the C library's notion of local
// time play no part. A file is read once and kept for the process; a place
// the database does not know gives nothing.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xpath_functions/functions.h"

namespace {

constexpr const char kZoneDirectory[] = "/usr/share/zoneinfo/";
constexpr size_t kMaxFile = 1 << 20;

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// ---- The POSIX rule a zone file ends with ---------------------------------------------------

// A day of the year: 'J' day 1..365 not counting February 29, 'D' day
// 0..365 counting it, 'M' day d (0 = Sunday) of week w (5 = the last) of
// month m.
struct rule_day {
    char kind;
    int32_t a, b, c;
    int32_t seconds;  // local time of the change
};

struct posix_rule {
    bool valid;
    char std_name[16];
    int32_t std_offset;  // seconds east of UTC
    bool has_dst;
    char dst_name[16];
    int32_t dst_offset;
    rule_day start, end;
};

bool read_rule_name(const char*& p, char* name) {
    size_t n = 0;
    if (*p == '<') {
        const char* close = std::strchr(p, '>');
        if (!close || close - p - 1 > 15) return false;
        n = static_cast<size_t>(close - p - 1);
        std::memcpy(name, p + 1, n);
        p = close + 1;
    } else {
        while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
            if (n < 15) name[n] = *p;
            n++;
            p++;
        }
        if (n < 3 || n > 15) return false;
    }
    name[n] = '\0';
    return true;
}

// [+-]hh[:mm[:ss]] as seconds.
bool read_rule_time(const char*& p, int32_t* seconds) {
    int sign = 1;
    if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
    int32_t parts[3] = {0, 0, 0};
    for (int k = 0; k < 3; k++) {
        if (k > 0) {
            if (*p != ':') break;
            p++;
        }
        if (*p < '0' || *p > '9') return false;
        int32_t v = 0;
        while (*p >= '0' && *p <= '9' && v < 1000) v = v * 10 + (*p++ - '0');
        parts[k] = v;
    }
    *seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    return true;
}

bool read_rule_day(const char*& p, rule_day* d) {
    *d = rule_day{};
    d->seconds = 7200;
    auto number = [&](int32_t* out) {
        if (*p < '0' || *p > '9') return false;
        int32_t v = 0;
        while (*p >= '0' && *p <= '9' && v < 1000) v = v * 10 + (*p++ - '0');
        *out = v;
        return true;
    };
    if (*p == 'M') {
        p++;
        d->kind = 'M';
        if (!number(&d->a) || *p++ != '.' || !number(&d->b) || *p++ != '.' || !number(&d->c)) return false;
        if (d->a < 1 || d->a > 12 || d->b < 1 || d->b > 5 || d->c > 6) return false;
    } else if (*p == 'J') {
        p++;
        d->kind = 'J';
        if (!number(&d->a) || d->a < 1 || d->a > 365) return false;
    } else {
        d->kind = 'D';
        if (!number(&d->a) || d->a > 365) return false;
    }
    if (*p == '/') {
        p++;
        if (!read_rule_time(p, &d->seconds)) return false;
    }
    return true;
}

// "EST5EDT,M3.2.0,M11.1.0", "<+0330>-3:30", "CET-1CEST,M3.5.0,M10.5.0/3".
bool read_posix_rule(const char* p, posix_rule* r) {
    *r = posix_rule{};
    int32_t west = 0;
    if (!read_rule_name(p, r->std_name) || !read_rule_time(p, &west)) return false;
    r->std_offset = -west;
    if (*p) {
        if (!read_rule_name(p, r->dst_name)) return false;
        r->has_dst = true;
        r->dst_offset = r->std_offset + 3600;
        if (*p && *p != ',') {
            if (!read_rule_time(p, &west)) return false;
            r->dst_offset = -west;
        }
        if (*p == ',') {
            p++;
            if (!read_rule_day(p, &r->start) || *p++ != ',' || !read_rule_day(p, &r->end)) return false;
        } else {
            // No rule given: the long-standing North American one.
            r->start = rule_day{'M', 3, 2, 0, 7200};
            r->end = rule_day{'M', 11, 1, 0, 7200};
        }
        if (*p) return false;
    }
    r->valid = true;
    return true;
}

bool leap_year(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 of a rule's day in year y.
int64_t rule_day_number(const rule_day& d, int64_t y) {
    int64_t first = h_days_from_civil(y, 1, 1);
    if (d.kind == 'J') return first + d.a - 1 + (leap_year(y) && d.a >= 60 ? 1 : 0);
    if (d.kind == 'D') return first + d.a;
    int64_t month_first = h_days_from_civil(y, d.a, 1);
    int64_t next_first = d.a == 12 ? h_days_from_civil(y + 1, 1, 1) : h_days_from_civil(y, d.a + 1, 1);
    int64_t weekday = ((month_first % 7) + 7 + 4) % 7;  // 0 = Sunday; 1970-01-01 was a Thursday
    int64_t day = month_first + (d.c - weekday + 7) % 7 + static_cast<int64_t>(d.b - 1) * 7;
    while (day >= next_first) day -= 7;
    return day;
}

void rule_at(const posix_rule& r, int64_t t, int32_t* offset, const char** name) {
    *offset = r.std_offset;
    *name = r.std_name;
    if (!r.has_dst) return;
    int y, m, d;
    h_civil_from_days(floor_div(t + r.std_offset, 86400), &y, &m, &d);
    int64_t start = rule_day_number(r.start, y) * 86400 + r.start.seconds - r.std_offset;
    int64_t end = rule_day_number(r.end, y) * 86400 + r.end.seconds - r.dst_offset;
    bool dst = start < end ? t >= start && t < end : !(t >= end && t < start);
    if (dst) {
        *offset = r.dst_offset;
        *name = r.dst_name;
    }
}

// ---- Zone files -----------------------------------------------------------------------------------

struct zone_file {
    zone_file* next;  // the cache's list
    char* key;
    unsigned char* data;  // NULL: the database has no such zone
    size_t time_size;     // 4 or 8
    uint32_t time_count, type_count, char_count;
    const unsigned char* times;
    const unsigned char* indices;
    const unsigned char* types;
    const char* chars;
    posix_rule rule;
};

int64_t big_endian(const unsigned char* p, size_t n) {
    uint64_t v = 0;
    for (size_t k = 0; k < n; k++) v = (v << 8) | p[k];
    if (n == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
    return static_cast<int64_t>(v);
}

// Reads the header at p: the counts and where the data block ends; false
// when it is not one.
bool read_header(const unsigned char* p, const unsigned char* end, size_t time_size, zone_file* z,
                 const unsigned char** block_end) {
    if (end - p < 44 || std::memcmp(p, "TZif", 4) != 0) return false;
    uint32_t counts[6];
    for (int k = 0; k < 6; k++) counts[k] = static_cast<uint32_t>(big_endian(p + 20 + 4 * k, 4));
    uint32_t ut = counts[0], std_count = counts[1], leap = counts[2];
    z->time_count = counts[3];
    z->type_count = counts[4];
    z->char_count = counts[5];
    uint64_t length = uint64_t{z->time_count} * time_size + z->time_count + uint64_t{z->type_count} * 6 +
                      z->char_count + uint64_t{leap} * (time_size + 4) + std_count + ut;
    if (z->type_count == 0 || length > static_cast<uint64_t>(end - p - 44)) return false;
    z->time_size = time_size;
    z->times = p + 44;
    z->indices = z->times + size_t{z->time_count} * time_size;
    z->types = z->indices + z->time_count;
    z->chars = reinterpret_cast<const char*>(z->types + size_t{z->type_count} * 6);
    for (uint32_t i = 0; i < z->time_count; i++)
        if (z->indices[i] >= z->type_count) return false;
    for (uint32_t i = 0; i < z->type_count; i++)
        if (z->types[i * 6 + 5] >= z->char_count) return false;
    *block_end = p + 44 + length;
    return true;
}

bool read_zone_data(zone_file* z, size_t size) {
    const unsigned char* p = z->data;
    const unsigned char* end = p + size;
    const unsigned char* block_end = nullptr;
    if (!read_header(p, end, 4, z, &block_end)) return false;
    if (p[4] == '\0') return true;
    // Version 2 and later: the 64-bit block and the rule for later times.
    if (!read_header(block_end, end, 8, z, &block_end)) return false;
    if (block_end < end && *block_end == '\n') {
        const unsigned char* close = static_cast<const unsigned char*>(
            std::memchr(block_end + 1, '\n', static_cast<size_t>(end - block_end - 1)));
        if (close && close - block_end - 1 < 64) {
            char text[64];
            std::memcpy(text, block_end + 1, static_cast<size_t>(close - block_end - 1));
            text[close - block_end - 1] = '\0';
            read_posix_rule(text, &z->rule);
        }
    }
    return true;
}

// Whether a place is written as a zone name: letters, digits, '_', '-',
// '+' and '/' between name parts, no part empty or starting with a dot.
bool zone_name(const char* place) {
    size_t n = std::strlen(place);
    if (n == 0 || n > 64 || place[0] == '/' || place[n - 1] == '/') return false;
    for (const char* p = place; *p; p++) {
        char c = *p;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '+' || c == '/';
        if (!ok || (c == '/' && p[1] == '/')) return false;
    }
    return true;
}

pthread_mutex_t g_zone_mutex = PTHREAD_MUTEX_INITIALIZER;
zone_file* g_zones = nullptr;

// A whole file, NUL-terminated; NULL when it cannot be read (*no_memory
// tells whether memory ran out).
unsigned char* read_file(const char* path, size_t* size, bool* no_memory) {
    *size = 0;
    *no_memory = false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    unsigned char* data = static_cast<unsigned char*>(std::malloc(kMaxFile));
    size_t n = data ? std::fread(data, 1, kMaxFile, f) : 0;
    std::fclose(f);
    *no_memory = !data;
    if (!data || n == 0 || n == kMaxFile) {
        std::free(data);
        return nullptr;
    }
    unsigned char* fit = static_cast<unsigned char*>(std::realloc(data, n + 1));
    if (!fit) fit = data;
    fit[n] = '\0';
    *size = n;
    return fit;
}

// The zone of a name (kept for the process), NULL when memory runs out;
// its data is NULL when the database has no such zone.
const zone_file* find_zone(const char* name) {
    pthread_mutex_lock(&g_zone_mutex);
    zone_file* z = g_zones;
    while (z && std::strcmp(z->key, name)) z = z->next;
    if (!z) {
        z = static_cast<zone_file*>(std::calloc(1, sizeof(zone_file)));
        size_t length = std::strlen(name);
        char* key = z ? static_cast<char*>(std::malloc(length + 1)) : nullptr;
        char path[sizeof kZoneDirectory + 80];
        if (!key) {
            std::free(z);
            z = nullptr;
        } else {
            std::memcpy(key, name, length + 1);
            z->key = key;
            std::snprintf(path, sizeof path, "%s%s", kZoneDirectory, name);
            size_t size = 0;
            bool no_memory = false;
            z->data = read_file(path, &size, &no_memory);
            if (z->data && !read_zone_data(z, size)) {
                std::free(z->data);
                z->data = nullptr;
            }
            if (no_memory) {
                std::free(key);
                std::free(z);
                z = nullptr;
            } else {
                z->next = g_zones;
                g_zones = z;
            }
        }
    }
    pthread_mutex_unlock(&g_zone_mutex);
    return z;
}

bool named(const char* name) { return (*name >= 'A' && *name <= 'Z') || (*name >= 'a' && *name <= 'z'); }

void copy_name(const char* name, char* out, size_t size) {
    if (!named(name)) name = "";
    std::snprintf(out, size, "%s", name);
}

// The offset (seconds east) and name of a zone at instant t.
void zone_at(const zone_file& z, int64_t t, int32_t* offset, const char** name) {
    uint32_t type = 0;
    uint32_t n = z.time_count;
    if (n > 0 && t >= big_endian(z.times + size_t{n - 1} * z.time_size, z.time_size) && z.rule.valid) {
        rule_at(z.rule, t, offset, name);
        return;
    }
    if (n == 0 && z.rule.valid) {
        rule_at(z.rule, t, offset, name);
        return;
    }
    if (n > 0 && t >= big_endian(z.times, z.time_size)) {
        uint32_t low = 0, high = n;  // the last transition at or before t
        while (high - low > 1) {
            uint32_t mid = low + (high - low) / 2;
            if (big_endian(z.times + size_t{mid} * z.time_size, z.time_size) <= t) low = mid;
            else high = mid;
        }
        type = z.indices[low];
    }
    *offset = static_cast<int32_t>(big_endian(z.types + size_t{type} * 6, 4));
    *name = z.chars + z.types[type * 6 + 5];
}

// A zone's standard time now (daylight false) or its daylight saving time;
// false when it has none.
bool zone_season(const zone_file& z, bool daylight, int32_t* offset, const char** name) {
    if (z.rule.valid) {
        if (daylight && !z.rule.has_dst) return false;
        *offset = daylight ? z.rule.dst_offset : z.rule.std_offset;
        *name = daylight ? z.rule.dst_name : z.rule.std_name;
        return true;
    }
    for (uint32_t i = z.time_count; i-- > 0;) {
        uint32_t type = z.indices[i];
        if ((z.types[type * 6 + 4] != 0) == daylight) {
            *offset = static_cast<int32_t>(big_endian(z.types + size_t{type} * 6, 4));
            *name = z.chars + z.types[type * 6 + 5];
            return true;
        }
    }
    if (daylight) return false;
    *offset = static_cast<int32_t>(big_endian(z.types, 4));
    *name = z.chars + z.types[5];
    return true;
}

bool whole_minutes(int32_t seconds) { return seconds % 60 == 0 && seconds >= -14 * 3600 && seconds <= 14 * 3600; }

// ---- Countries ----------------------------------------------------------------------------------

char* g_country_table = nullptr;
bool g_country_table_read = false;

// The zone table's text (kept for the process), "" when there is none,
// NULL when memory runs out.
const char* country_table() {
    pthread_mutex_lock(&g_zone_mutex);
    bool no_memory = false;
    if (!g_country_table_read) {
        char path[sizeof kZoneDirectory + 16];
        std::snprintf(path, sizeof path, "%szone.tab", kZoneDirectory);
        size_t size = 0;
        g_country_table = reinterpret_cast<char*>(read_file(path, &size, &no_memory));
        g_country_table_read = !no_memory;
    }
    const char* table = no_memory ? nullptr : g_country_table ? g_country_table : "";
    pthread_mutex_unlock(&g_zone_mutex);
    return table;
}

bool ascii_equal_fold(char a, char b) {
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    return a == b;
}

// Zones whose names the formatting functions use when the place names no
// country, or the country's own zones have no name for an offset: the North
// American ones first, then the best known elsewhere.
const char* const kDefaultZones[] = {
    "America/New_York", "America/Chicago", "America/Denver", "America/Los_Angeles", "America/Anchorage",
    "Pacific/Honolulu", "America/Halifax", "America/St_Johns", "Europe/London", "Etc/GMT",
    "Europe/Paris",     "Europe/Athens",   "Europe/Moscow",  "Asia/Kolkata",        "Asia/Tokyo",
};

enum class match { none, found, no_memory };

// Looks for offset among zones: at instant t when has_instant, else in
// their standard times, then their daylight saving times.
match name_in(const char* zone, bool has_instant, int64_t t, int32_t offset, int pass, char* out, size_t size) {
    const zone_file* z = find_zone(zone);
    if (!z) return match::no_memory;
    if (!z->data) return match::none;
    int32_t at = 0;
    const char* name = "";
    if (has_instant) zone_at(*z, t, &at, &name);
    else if (!zone_season(*z, pass == 1, &at, &name)) return match::none;
    if (at != offset || !named(name)) return match::none;
    copy_name(name, out, size);
    return match::found;
}

}  // namespace

int tz_place_zone(const char* place, bool has_instant, int64_t utc_seconds, int32_t* offset_minutes, char* name,
                  size_t size) {
    name[0] = '\0';
    if (!place || !zone_name(place) || std::strlen(place) == 2) return 0;
    const zone_file* z = find_zone(place);
    if (!z) return -1;
    if (!z->data) return 0;
    int32_t offset = 0;
    const char* abbreviation = "";
    if (has_instant) zone_at(*z, utc_seconds, &offset, &abbreviation);
    else zone_season(*z, false, &offset, &abbreviation);
    if (!whole_minutes(offset)) return 0;
    *offset_minutes = offset / 60;
    copy_name(abbreviation, name, size);
    return 1;
}

int tz_offset_name(const char* place, bool has_instant, int64_t utc_seconds, int32_t offset_minutes, char* name,
                   size_t size) {
    name[0] = '\0';
    int32_t offset = offset_minutes * 60;
    for (int pass = 0; pass < (has_instant ? 1 : 2); pass++) {
        // The country's own zones, in the order the table lists them.
        if (place && std::strlen(place) == 2 && named(place) && named(place + 1)) {
            const char* table = country_table();
            if (!table) return -1;
            for (const char* line = table; line && *line;) {
                const char* end = std::strchr(line, '\n');
                if (!end) end = line + std::strlen(line);
                if (end - line > 4 && line[2] == '\t' && ascii_equal_fold(line[0], place[0]) &&
                    ascii_equal_fold(line[1], place[1])) {
                    const char* zone = static_cast<const char*>(std::memchr(line + 3, '\t', static_cast<size_t>(end - line - 3)));
                    if (zone) {
                        zone++;
                        size_t n = std::strcspn(zone, "\t\n");
                        char text[80];
                        if (n < sizeof text) {
                            std::memcpy(text, zone, n);
                            text[n] = '\0';
                            match m = zone_name(text) ? name_in(text, has_instant, utc_seconds, offset, pass, name, size)
                                                      : match::none;
                            if (m == match::no_memory) return -1;
                            if (m == match::found) return 1;
                        }
                    }
                }
                line = *end ? end + 1 : end;
            }
        }
    }
    for (int pass = 0; pass < (has_instant ? 1 : 2); pass++) {
        for (const char* zone : kDefaultZones) {
            match m = name_in(zone, has_instant, utc_seconds, offset, pass, name, size);
            if (m == match::no_memory) return -1;
            if (m == match::found) return 1;
        }
    }
    return 0;
}
