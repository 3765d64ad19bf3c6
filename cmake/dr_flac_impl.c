/* The one unit that compiles the FLAC reader's implementation. */
#define DR_FLAC_IMPLEMENTATION
#include "dr_flac.h"
