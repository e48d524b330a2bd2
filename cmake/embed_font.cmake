# Builds the PC character set into the program, so it needs no font file at
# run time. Run as a script: cmake -DFONT_DIR=... -DOUT=... -DWORK=... -P embed_font.cmake
#
# Reads two of console-data's PSF1 fonts (iso01a-8x8 for the graphics screen,
# default8x16 for the 80-column page) and writes OUT, a .cpp with two tables in
# code page 437 order: zeb::pcGlyphs8x8[256 * 8] and zeb::pcGlyphs8x16[256 * 16],
# one byte per glyph row, bit 7 leftmost. A code whose character the font lacks
# gets a blank cell; code 0 is always blank.

foreach(var FONT_DIR OUT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_font.cmake needs -D${var}=...")
  endif()
endforeach()
file(MAKE_DIRECTORY "${WORK}")

# Code page 437 as the PC shows it: code -> Unicode (hex), the pictures of
# codes 1-31 and 127 included.
set(CP437_TO_UNICODE
  0000 263a 263b 2665 2666 2663 2660 2022 25d8 25cb 25d9 2642 2640 266a 266b 263c
  25ba 25c4 2195 203c 00b6 00a7 25ac 21a8 2191 2193 2192 2190 221f 2194 25b2 25bc
  0020 0021 0022 0023 0024 0025 0026 0027 0028 0029 002a 002b 002c 002d 002e 002f
  0030 0031 0032 0033 0034 0035 0036 0037 0038 0039 003a 003b 003c 003d 003e 003f
  0040 0041 0042 0043 0044 0045 0046 0047 0048 0049 004a 004b 004c 004d 004e 004f
  0050 0051 0052 0053 0054 0055 0056 0057 0058 0059 005a 005b 005c 005d 005e 005f
  0060 0061 0062 0063 0064 0065 0066 0067 0068 0069 006a 006b 006c 006d 006e 006f
  0070 0071 0072 0073 0074 0075 0076 0077 0078 0079 007a 007b 007c 007d 007e 2302
  00c7 00fc 00e9 00e2 00e4 00e0 00e5 00e7 00ea 00eb 00e8 00ef 00ee 00ec 00c4 00c5
  00c9 00e6 00c6 00f4 00f6 00f2 00fb 00f9 00ff 00d6 00dc 00a2 00a3 00a5 20a7 0192
  00e1 00ed 00f3 00fa 00f1 00d1 00aa 00ba 00bf 2310 00ac 00bd 00bc 00a1 00ab 00bb
  2591 2592 2593 2502 2524 2561 2562 2556 2555 2563 2551 2557 255d 255c 255b 2510
  2514 2534 252c 251c 2500 253c 255e 255f 255a 2554 2569 2566 2560 2550 256c 2567
  2568 2564 2565 2559 2558 2552 2553 256b 256a 2518 250c 2588 2584 258c 2590 2580
  03b1 00df 0393 03c0 03a3 03c3 00b5 03c4 03a6 0398 03a9 03b4 221e 03c6 03b5 2229
  2261 00b1 2265 2264 2320 2321 00f7 2248 00b0 2219 00b7 221a 207f 00b2 25a0 00a0)

# The order of console-data's iso01 fonts, which carry no Unicode table:
# position -> Unicode (hex, "-" for none). They keep the PC's pictures in 0-31
# and 127, ASCII in 32-126, the VT100 line-drawing set in 128-159 and
# ISO-8859-1 in 160-255.
set(ISO01_ORDER
  -    263a 263b 2665 2666 2663 2660 2022 25d8 25cb 25d9 2642 2640 266a 266b 263c
  25ba 25c4 2195 203c 00b6 00a7 25ac 21a8 2191 2193 2192 2190 221f 2194 25b2 25bc)
foreach(code RANGE 32 126)
  math(EXPR hex "${code}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 digits)
  string(TOLOWER "00${digits}" digits)
  list(APPEND ISO01_ORDER "${digits}")
endforeach()
list(APPEND ISO01_ORDER 2302
  -    25c6 2592 2409 240c 240d 240a 00b0 00b1 2424 240b 2518 2510 250c 2514 253c
  23ba 23bb 2500 23bc 23bd 251c 2524 2534 252c 2502 2264 2265 03c0 2260 00a3 00b7)
foreach(code RANGE 160 255)
  math(EXPR hex "${code}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 digits)
  string(TOLOWER "00${digits}" digits)
  list(APPEND ISO01_ORDER "${digits}")
endforeach()

# Reads one byte (two hex digits) at byte offset `at` of `hex` as a number.
function(read_byte hex at outvar)
  math(EXPR pos "${at} * 2")
  string(SUBSTRING "${hex}" ${pos} 2 digits)
  math(EXPR value "0x${digits}")
  set(${outvar} ${value} PARENT_SCOPE)
endfunction()

# Emits the 256 glyphs of font `name` in code page 437 order as C array rows
# into `outvar`; each glyph must be `rows` bytes high.
function(glyph_table name rows outvar)
  set(packed "${FONT_DIR}/${name}.psf.gz")
  set(plain "${WORK}/${name}.psf")
  execute_process(COMMAND gzip -dc "${packed}" OUTPUT_FILE "${plain}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${packed}")
  endif()
  file(READ "${plain}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  if(size LESS 4 OR NOT hex MATCHES "^3604")
    message(FATAL_ERROR "${packed} is not a PSF1 font")
  endif()
  read_byte("${hex}" 2 mode)
  read_byte("${hex}" 3 charSize)
  if(NOT charSize EQUAL rows)
    message(FATAL_ERROR "${packed} has ${charSize}-row glyphs, expected ${rows}")
  endif()
  math(EXPR glyphCount "256 + 256 * (${mode} & 1)")
  math(EXPR tableStart "4 + ${glyphCount} * ${charSize}")
  if(size LESS tableStart)
    message(FATAL_ERROR "${packed} is cut short")
  endif()

  # Unicode -> glyph position, first position wins.
  math(EXPR hasTable "${mode} & 6")
  if(hasTable)
    set(glyph 0)
    set(inSequence FALSE)
    set(at ${tableStart})
    while(at LESS size AND glyph LESS glyphCount)
      math(EXPR pos "${at} * 2")
      string(SUBSTRING "${hex}" ${pos} 4 word)
      string(SUBSTRING "${word}" 0 2 low)
      string(SUBSTRING "${word}" 2 2 high)
      set(unicode "${high}${low}")
      if(unicode STREQUAL "ffff")
        math(EXPR glyph "${glyph} + 1")
        set(inSequence FALSE)
      elseif(unicode STREQUAL "fffe")
        # Combining sequences follow: no single character to look up.
        set(inSequence TRUE)
      elseif(NOT inSequence AND NOT DEFINED glyphOf_${unicode})
        set(glyphOf_${unicode} ${glyph})
      endif()
      math(EXPR at "${at} + 2")
    endwhile()
  else()
    set(position 0)
    foreach(unicode IN LISTS ISO01_ORDER)
      if(NOT unicode STREQUAL "-" AND NOT DEFINED glyphOf_${unicode})
        set(glyphOf_${unicode} ${position})
      endif()
      math(EXPR position "${position} + 1")
    endforeach()
  endif()

  set(blank "")
  foreach(row RANGE 1 ${rows})
    string(APPEND blank "0x00,")
  endforeach()

  set(text "")
  set(code 0)
  foreach(unicode IN LISTS CP437_TO_UNICODE)
    set(line "${blank}")
    if(code GREATER 0 AND DEFINED glyphOf_${unicode})
      math(EXPR first "(4 + ${glyphOf_${unicode}} * ${charSize}) * 2")
      math(EXPR length "${charSize} * 2")
      string(SUBSTRING "${hex}" ${first} ${length} bytes)
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line "${bytes}")
    endif()
    string(APPEND text "    ${line}  // ${code}\n")
    math(EXPR code "${code} + 1")
  endforeach()
  set(${outvar} "${text}" PARENT_SCOPE)
endfunction()

glyph_table(iso01a-8x8 8 glyphs8x8)
glyph_table(default8x16 16 glyphs8x16)

file(WRITE "${OUT}.tmp"
"// Generated by cmake/embed_font.cmake from console-data's iso01a-8x8 and
// default8x16 fonts: the PC character set in code page 437 order.
#include <cstdint>

namespace zeb {

extern const std::uint8_t pcGlyphs8x8[256 * 8];
extern const std::uint8_t pcGlyphs8x16[256 * 16];

const std::uint8_t pcGlyphs8x8[256 * 8] = {
${glyphs8x8}};

const std::uint8_t pcGlyphs8x16[256 * 16] = {
${glyphs8x16}};

}  // namespace zeb
")
file(RENAME "${OUT}.tmp" "${OUT}")
