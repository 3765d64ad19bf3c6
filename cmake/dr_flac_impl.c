/* The one unit that compiles the FLAC reader's implementation. */
#define DR_FLAC_IMPLEMENTATION
/* Cover pictures are skipped, not read: the tag reader needs only the comments, and a picture of megabytes would be
 * read whole for nothing. */
#define DR_FLAC_NO_PICTURE_METADATA_MALLOC
#include "dr_flac.h"
