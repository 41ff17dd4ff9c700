/* The call-book library: version, database check and the lookup of one call sign.
 * Our own library in place of the call-book CD's; the logbook links against it.
 * Its limits and error codes are those of racc_codes.h. */
#ifndef RACCD32A_H
#define RACCD32A_H

#include "racc_codes.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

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
