/* The call-book library's limits and error codes, shared by its interface and its database
 * reader. Error words are 16-bit; read as signed numbers they are the codes below. */
#ifndef RACC_CODES_H
#define RACC_CODES_H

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

#endif
