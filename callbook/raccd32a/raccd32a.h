/* The call-book library: version, database check and the lookup of one call sign.
 * Our own library in place of the call-book CD's; the logbook links against it.
 * Error words are 16-bit; read as signed numbers they are the codes below. */
#ifndef RACCD32A_H
#define RACCD32A_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RACC_ANSWER_SIZE 501          /* bytes of the answer buffer, its zero byte included */
#define RACC_MAX_CALL 7               /* characters of a call-sign key */
#define RACC_DATABASE "callbook.txt"  /* the database file in the database folder */
#define RACC_VERSION 100              /* version 1.00 */

enum {
    RACC_OK = 0,
    RACC_NOT_FOUND = -5,    /* the call sign is not in the database */
    RACC_BAD_CALL = -4,     /* the key is empty, too long or holds other than letters, digits, "/" */
    RACC_BAD_FORMAT = -3,   /* a line of the database that does not read */
    RACC_NO_DATABASE = -2,  /* the folder holds no database file */
    RACC_NO_PATH = 3,       /* the database folder does not exist */
    RACC_ACCESS = 5,        /* the database file cannot be read */
    RACC_INTERNAL = 32000   /* a missing argument, no memory */
};

/* Writes the library's version number. */
void pGetVersionNr(uint16_t* version);

/* Checks the whole database of the folder: error word 0 and format word 0 when every line
 * reads, format word 1 when one does not; on an error word other than 0 the format word is 0. */
void pCheckDatabaseFormat(uint16_t* error, uint16_t* format, const char* folder);

/* Looks up call (at most 7 characters, any case) in the database of the folder. On error word
 * 0 the answer holds code bytes 1 to 31 each followed by its field's text (bytes 32 and above)
 * and a zero byte, within RACC_ANSWER_SIZE bytes; otherwise it holds an empty text. */
void pGetCallInfo(uint16_t* error, char* answer, const char* call, const char* folder);

#ifdef __cplusplus
}
#endif

#endif
