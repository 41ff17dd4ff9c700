/*
 * Parses the semicolon-separated call-book database and answers lookups in the library's coded
 * answer format. racc_parse_line splits a line in place into seven trimmed fields and checks the
 * call and the name; each_line feeds every line of a stream to a visitor, through which
 * racc_check_stream checks the whole file and racc_lookup_stream stops at the first matching call.
 * racc_build_answer encodes a record as field codes below 32, each followed by its text, through a
 * writer bounded by the answer size.
 */
#include "database.h"

#include "racc_codes.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

/* Only the space counts, since racc_parse_line turns every control byte into a space first. */
static int is_blank(char c) { return c == ' '; }

static int is_key_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
}

static unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + 32) : c; }

/* The line is changed in place and record points into it, so the record holds only while that
   buffer is unchanged; each_line reuses it for the next line. */
int racc_parse_line(char* line, size_t size, racc_record* record) {
    for (size_t i = 0; i < size; ++i)
        if ((unsigned char)line[i] < 32) line[i] = ' ';
    size_t start = 0;
    while (start < size && is_blank(line[start])) ++start;
    /* An empty or all-blank line, or one whose first non-blank is "#", is skipped with 0. */
    if (start == size || line[start] == '#') return 0;

    size_t field = 0, from = 0;
    /* i runs up to size itself so the last field closes without a trailing ";":
       "DL1ABC;Hans;Berlin;A;;;" gives seven fields, the last three empty. */
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && line[i] != ';') continue;
        /* An eighth field fails here, before it would be stored past the arrays. */
        if (field == RACC_FIELDS) return -1;  /* more fields than a record has */
        size_t a = from, b = i;
        while (a < b && is_blank(line[a])) ++a;
        while (b > a && is_blank(line[b - 1])) --b;
        record->text[field] = line + a;
        record->size[field] = b - a;
        ++field;
        from = i + 1;
    }
    if (field != RACC_FIELDS) return -1;

    /* The call: what a key can name. */
    if (record->size[0] == 0 || record->size[0] > RACC_MAX_CALL) return -1;
    for (size_t i = 0; i < record->size[0]; ++i)
        if (!is_key_char((unsigned char)record->text[0][i])) return -1;
    /* The answer joins name and address with ", " and the reader splits at the first one. */
    for (size_t i = 0; i + 1 < record->size[1]; ++i)
        if (record->text[1][i] == ',' && record->text[1][i + 1] == ' ') return -1;
    return 1;
}

int racc_valid_key(const char* key) {
    size_t n = 0;
    /* The loop stops after eight characters, so a longer key fails with n at 8 without being
       scanned to its end. */
    while (n <= RACC_MAX_CALL && key[n] != '\0') {
        if (!is_key_char((unsigned char)key[n])) return 0;
        ++n;
    }
    return n >= 1 && n <= RACC_MAX_CALL;
}

/* Lengths are compared first, then each byte in lower case, so "dl1abc" matches "DL1ABC". */
static int same_call(const racc_record* record, const char* key) {
    size_t n = strlen(key);
    if (n != record->size[0]) return 0;
    for (size_t i = 0; i < n; ++i)
        if (lower((unsigned char)record->text[0][i]) != lower((unsigned char)key[i])) return 0;
    return 1;
}

/* Writes into the answer up to its last text byte; the zero byte always has its place. */
typedef struct {
    char* out;
    size_t used;
    int full;
} writer;

/* With 501 bytes LAST_TEXT is 500: texts fill indices up to 499 and the zero byte lands at most at
   index 500. */
enum { LAST_TEXT = RACC_ANSWER_SIZE - 1 };

static void put_text(writer* w, const char* text, size_t size) {
    if (w->full) return;
    size_t room = LAST_TEXT - w->used;
    if (size > room) {
        size = room;
        w->full = 1;
    }
    memcpy(w->out + w->used, text, size);
    w->used += size;
}

static int put_code(writer* w, unsigned char code) {
    /* A code needs room for itself and at least one text byte. */
    if (w->full || w->used + 2 > LAST_TEXT) {
        w->full = 1;
        return 0;
    }
    w->out[w->used++] = (char)code;
    return 1;
}

static void put_field(writer* w, unsigned char code, const char* text, size_t size) {
    /* An empty field gets no code at all. */
    if (size == 0) return;
    if (put_code(w, code)) put_text(w, text, size);
}

void racc_build_answer(const racc_record* r, char* answer) {
    writer w = {answer, 0, 0};
    put_field(&w, 1, r->text[0], r->size[0]);
    /* Name and address share code 2 joined by ", " even when one is empty, giving e.g. ", Berlin"
       or "Hans, ". */
    if (r->size[1] + r->size[2] > 0 && put_code(&w, 2)) {
        put_text(&w, r->text[1], r->size[1]);
        put_text(&w, ", ", 2);
        put_text(&w, r->text[2], r->size[2]);
    }
    put_field(&w, 7, r->text[3], r->size[3]);
    put_field(&w, 22, r->text[4], r->size[4]);
    put_field(&w, 23, r->text[5], r->size[5]);
    put_field(&w, 24, r->text[6], r->size[6]);
    answer[w.used] = '\0';
}

/* Reads the lines of f one after another; stops when visit returns other than 0. Returns that
 * value, 0 at the end, RACC_ACCESS on a read error, RACC_INTERNAL when memory runs out. */
static int each_line(FILE* f, int (*visit)(char*, size_t, void*), void* context) {
    char* line = NULL;
    size_t capacity = 0;
    int result = 0;
    for (;;) {
        /* errno is cleared so that an ENOMEM seen after a failed getline comes from this read. */
        errno = 0;
        ssize_t n = getline(&line, &capacity, f);
        if (n < 0) {
            if (ferror(f)) result = errno == ENOMEM ? RACC_INTERNAL : RACC_ACCESS;
            break;
        }
        size_t size = (size_t)n;
        /* "\n" and then "\r" are stripped, so lines ending in either "\r\n" or "\n" read alike. */
        if (size > 0 && line[size - 1] == '\n') --size;
        if (size > 0 && line[size - 1] == '\r') --size;
        result = visit(line, size, context);
        if (result != 0) break;
    }
    /* One buffer, grown by getline as lines need, serves every line and is freed once. */
    free(line);
    return result;
}

static int check_line(char* line, size_t size, void* context) {
    (void)context;
    racc_record record;
    return racc_parse_line(line, size, &record) < 0 ? 1 : 0;
}

int racc_check_stream(FILE* f) {
    int r = each_line(f, check_line, NULL);
    /* The visitor's 1 passes through; RACC_ACCESS and RACC_INTERNAL both become -1. */
    return r == 0 ? 0 : r == 1 ? 1 : -1;
}

typedef struct {
    const char* key;
    char* answer;
} lookup;

/* FOUND must differ from 0 and from the codes each_line and lookup_line can return, or a result
   would be misread. */
enum { FOUND = 1 };

static int lookup_line(char* line, size_t size, void* context) {
    lookup* l = (lookup*)context;
    racc_record record;
    int r = racc_parse_line(line, size, &record);
    /* A bad line before the match ends the lookup; lines after a match are never read. */
    if (r < 0) return RACC_BAD_FORMAT;
    if (r == 0 || !same_call(&record, l->key)) return 0;
    racc_build_answer(&record, l->answer);
    return FOUND;
}

int racc_lookup_stream(FILE* f, const char* key, char* answer) {
    lookup l = {key, answer};
    int r = each_line(f, lookup_line, &l);
    if (r == FOUND) return RACC_OK;
    if (r == 0) return RACC_NOT_FOUND;
    return r;
}
