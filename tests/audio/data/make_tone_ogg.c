/* Writes tone.ogg, the Ogg Vorbis fixture of the audio tests: 0.5 s (11025 samples) of a quiet
 * 440 Hz sine, mono, 22050 Hz. Rebuild it by hand when the fixture must change:
 *   cc make_tone_ogg.c -o /tmp/make_tone_ogg $(pkg-config --cflags --libs vorbisenc vorbis ogg) -lm
 *   /tmp/make_tone_ogg tone.ogg
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <vorbis/vorbisenc.h>

int main(int argc, char** argv) {
  const long rate = 22050;
  const long frames = 11025;
  FILE* out = fopen(argc > 1 ? argv[1] : "tone.ogg", "wb");
  if (!out) return 1;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, 0.0f) != 0) return 1;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  ogg_packet h0, h1, h2;
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) {
    fwrite(og.header, 1, og.header_len, out);
    fwrite(og.body, 1, og.body_len, out);
  }
  long done = 0;
  int eos = 0;
  while (!eos) {
    if (done < frames) {
      long n = frames - done < 1024 ? frames - done : 1024;
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (long i = 0; i < n; ++i) buf[0][i] = 0.2f * sinf(2.0f * 3.14159265f * 440.0f * (done + i) / rate);
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, NULL);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og)) {
          fwrite(og.header, 1, og.header_len, out);
          fwrite(og.body, 1, og.body_len, out);
          if (ogg_page_eos(&og)) eos = 1;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  fclose(out);
  return 0;
}
