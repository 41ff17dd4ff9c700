/*
 * Implements the library's three exported entry points over the database reader. Each reports
 * through a 16-bit error word built by word from the codes of racc_codes.h; the two database calls
 * locate and open the file with open_database, which checks the folder and appends RACC_DATABASE
 * to it.
 */
#include "raccd32a.h"

#include "database.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#define EXPORT __attribute__((visibility("default")))

/* Stores a signed code as its 16-bit pattern, e.g. -5 as 65531. */
static uint16_t word(int code) { return (uint16_t)(int16_t)code; }

/* Opens the database of the folder; on failure *code holds the error and the result is NULL. */
static FILE* open_database(const char* folder, int* code) {
    struct stat st;
    if (folder[0] == '\0' || stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) {
        *code = RACC_NO_PATH;
        return NULL;
    }
    size_t n = strlen(folder);
    /* n is at least 1 here because folder[0] is not zero; "/data" becomes "/data/callbook.txt". */
    int slash = folder[n - 1] != '/';
    char* path = malloc(n + (size_t)slash + sizeof RACC_DATABASE);
    if (!path) {
        *code = RACC_INTERNAL;
        return NULL;
    }
    memcpy(path, folder, n);
    if (slash) path[n] = '/';
    /* sizeof RACC_DATABASE counts its zero byte, so the copy also terminates path. */
    memcpy(path + n + slash, RACC_DATABASE, sizeof RACC_DATABASE);

    FILE* f = NULL;
    if (stat(path, &st) != 0)
        *code = errno == EACCES ? RACC_ACCESS : RACC_NO_DATABASE;
    else if (!S_ISREG(st.st_mode))
        *code = RACC_NO_DATABASE;
    else if (!(f = fopen(path, "rb")))
        *code = errno == ENOMEM ? RACC_INTERNAL : RACC_ACCESS;
    else
        *code = RACC_OK;
    free(path);
    return f;
}

EXPORT void pGetVersionNr(uint16_t* version) {
    if (version) *version = RACC_VERSION;
}

EXPORT void pCheckDatabaseFormat(uint16_t* error, uint16_t* format, const char* folder) {
    /* The outputs are cleared before any check, so every early return leaves them zero. */
    if (format) *format = 0;
    if (!error) return;
    if (!format || !folder) {
        *error = word(RACC_INTERNAL);
        return;
    }
    int code;
    FILE* f = open_database(folder, &code);
    if (!f) {
        *error = word(code);
        return;
    }
    int r = racc_check_stream(f);
    fclose(f);
    /* A read error and running out of memory are both reported as RACC_ACCESS. */
    if (r < 0) {
        *error = word(RACC_ACCESS);
        return;
    }
    *error = 0;
    *format = (uint16_t)r;
}

EXPORT void pGetCallInfo(uint16_t* error, char* answer, const char* call, const char* folder) {
    if (answer) answer[0] = '\0';
    if (!error) return;
    if (!answer || !call || !folder) {
        *error = word(RACC_INTERNAL);
        return;
    }
    int code;
    FILE* f = open_database(folder, &code);
    if (!f) {
        *error = word(code);
        return;
    }
    /* The folder is opened before the key is checked, so a missing folder or database is reported
       ahead of a bad call. */
    if (!racc_valid_key(call))
        code = RACC_BAD_CALL;
    else
        code = racc_lookup_stream(f, call, answer);
    fclose(f);
    if (code != RACC_OK) answer[0] = '\0';
    *error = word(code);
}
