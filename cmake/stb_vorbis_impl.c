/* The one unit that compiles the Ogg Vorbis decoder. The launcher sets the decoder up only to read a file's comments
 * and never decodes music, so the tables that would speed decoding up are not built: setting up takes half as long,
 * and a stream opens or fails on its headers just the same. */
#define STB_VORBIS_NO_HUFFMAN_BINARY_SEARCH
#define STB_VORBIS_FAST_HUFFMAN_LENGTH 1
#include "stb_vorbis.h"

/* The decoder opened on a stream's three headers, as stb_vorbis_open_memory opens it but without decoding the first
 * audio packet, so the bytes after the setup header are never needed. *past_end is 1 when the headers asked for a byte
 * at or past `len`: a longer buffer could then have opened differently. */
stb_vorbis *olvane_vorbis_open_headers(const unsigned char *data, int len, const stb_vorbis_alloc *alloc,
                                       int *past_end)
{
   stb_vorbis *f, p;
   int opened;
   *past_end = 0;
   if (!data) return NULL;
   vorbis_init(&p, alloc);
   p.stream = (uint8 *) data;
   p.stream_end = (uint8 *) data + len;
   p.stream_start = (uint8 *) p.stream;
   p.stream_len = len;
   p.push_mode = FALSE;
   opened = start_decoder(&p);
   *past_end = p.eof ? 1 : 0;
   if (opened) {
      f = vorbis_alloc(&p);
      if (f) {
         *f = p;
         return f;
      }
   }
   vorbis_deinit(&p);
   return NULL;
}
