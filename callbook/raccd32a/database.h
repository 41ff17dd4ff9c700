/* The reader of the call-book database, apart from the files so that it can be run on any
 * stream. Not exported by the library. */
#ifndef RACC_DATABASE_H
#define RACC_DATABASE_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { RACC_FIELDS = 7 };  /* call; name; address; licence; comment; fax; e-mail */

/* One line split into its fields: pointers into the line, not zero-terminated. */
typedef struct {
    const char* text[RACC_FIELDS];
    size_t size[RACC_FIELDS];
} racc_record;

/* Splits one line (without its line end; control bytes in it become blanks). Returns 1 for a
 * record, 0 for an empty or comment line, -1 for a line that does not read. */
int racc_parse_line(char* line, size_t size, racc_record* record);

/* 1 when key is a valid call-sign key: 1 to 7 letters, digits or "/". */
int racc_valid_key(const char* key);

/* Writes the answer of one record: codes and texts, a zero byte, at most RACC_ANSWER_SIZE
 * bytes; a text that does not fit is cut and the fields after it are left out. */
void racc_build_answer(const racc_record* record, char* answer);

/* Reads the database to its end: 0 when every line reads, 1 when one does not, -1 when the
 * stream cannot be read or memory runs out. */
int racc_check_stream(FILE* f);

/* Looks up key (valid) in the stream, first match wins: RACC_OK with the answer written,
 * RACC_NOT_FOUND, RACC_BAD_FORMAT for a line before the match that does not read,
 * RACC_ACCESS when the stream cannot be read, RACC_INTERNAL when memory runs out. */
int racc_lookup_stream(FILE* f, const char* key, char* answer);

#ifdef __cplusplus
}
#endif

#endif
