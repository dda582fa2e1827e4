# Writes the text rules' character tables from the Unicode Character Database
# as Debian's unicode-data installs it. Run as a script:
#   cmake -DUCD=/usr/share/unicode -DOUTPUT=unicodetables.inc -P UnicodeTables.cmake
# Each table is a sorted list of {first, last, value} ranges, adjacent ranges
# of one value merged, for a binary search.
# With -DTEST=auxiliary/GraphemeBreakTest.txt (or WordBreakTest.txt,
# SentenceBreakTest.txt) it writes that file's cases instead, as a string named
# after the file (graphemeBreakTest, ...) for a test that runs where the
# database is not (under Wine).

if(DEFINED TEST AND DEFINED OUTPUT)
    # One case a line, in ASCII: "/" where the text breaks, "x" where it does not.
    file(STRINGS "${UCD}/${TEST}" lines ENCODING UTF-8 REGEX "^[^#]")
    set(cases "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "[ \t]*#.*$" "" line "${line}")
        string(REPLACE "÷" "/" line "${line}")
        string(REPLACE "×" "x" line "${line}")
        string(APPEND cases "${line}\n")
    endforeach()
    get_filename_component(name "${TEST}" NAME_WE)
    string(SUBSTRING "${name}" 0 1 first)
    string(SUBSTRING "${name}" 1 -1 rest)
    string(TOLOWER "${first}" first)
    file(WRITE "${OUTPUT}.tmp"
        "// Generated from ${TEST}; do not edit.\nconstexpr const char *${first}${rest} = R\"cases(\n${cases})cases\";\n")
    file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
    return()
endif()

foreach(variable IN ITEMS UCD OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "UnicodeTables.cmake needs -D${variable}=...")
    endif()
endforeach()

function(ucd_file result)
    foreach(candidate IN LISTS ARGN)
        if(EXISTS "${UCD}/${candidate}")
            set(${result} "${UCD}/${candidate}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "No ${ARGV1} under ${UCD}: install Debian's unicode-data")
endfunction()

# Reads "XXXX..YYYY ; Value # comment" lines whose value is one of the wanted
# ones and appends "first;last;Value" (decimal, zero-padded so that a sort of
# the text is a sort by code point) to the list named by out. A value is read
# whole, up to the blanks or the comment after it (LineBreak.txt has B2, H2
# and H3); a data line that does not read so stops the build.
function(read_ranges file wanted out)
    file(STRINGS "${file}" lines REGEX "^[0-9A-F]")
    set(ranges "${${out}}")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^([0-9A-F]+)(\\.\\.([0-9A-F]+))?[ \t]*;[ \t]*([A-Za-z0-9_]+)[ \t]*(#.*)?$")
            message(FATAL_ERROR "${file}: cannot read \"${line}\"")
        endif()
        set(value "${CMAKE_MATCH_4}")
        list(FIND wanted "${value}" index)
        if(index EQUAL -1)
            continue()
        endif()
        set(last "${CMAKE_MATCH_3}")
        if(last STREQUAL "")
            set(last "${CMAKE_MATCH_1}")
        endif()
        math(EXPR first "0x${CMAKE_MATCH_1}")
        math(EXPR last "0x${last}")
        string(LENGTH "${first}" length)
        while(length LESS 7)
            string(PREPEND first "0")
            math(EXPR length "${length} + 1")
        endwhile()
        # The list's separator is ";", so one range is kept as first:last:value.
        list(APPEND ranges "${first}:${last}:${value}")
    endforeach()
    set(${out} "${ranges}" PARENT_SCOPE)
endfunction()

# Sorts, merges and writes one table. mapping is "UcdValue=CppValue;...";
# a table of one value (a set) writes its ranges only.
function(write_table name type mapping ranges source)
    list(SORT ranges)
    set(text "")
    set(open FALSE)
    foreach(range IN LISTS ranges)
        string(REPLACE ":" ";" parts "${range}")
        list(GET parts 0 first)
        list(GET parts 1 last)
        list(GET parts 2 value)
        math(EXPR first "${first}")
        set(cpp "")
        foreach(pair IN LISTS mapping)
            if(pair MATCHES "^${value}=(.*)$")
                set(cpp "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        if(open)
            math(EXPR next "${openLast} + 1")
        endif()
        if(open AND next EQUAL first AND cpp STREQUAL openValue)
            set(openLast ${last})
            continue()
        endif()
        if(open)
            math(EXPR a "${openFirst}" OUTPUT_FORMAT HEXADECIMAL)
            math(EXPR b "${openLast}" OUTPUT_FORMAT HEXADECIMAL)
            string(APPEND text "    {${a}, ${b}${openValue}},\n")
        endif()
        set(open TRUE)
        set(openFirst ${first})
        set(openLast ${last})
        set(openValue "${cpp}")
    endforeach()
    if(open)
        math(EXPR a "${openFirst}" OUTPUT_FORMAT HEXADECIMAL)
        math(EXPR b "${openLast}" OUTPUT_FORMAT HEXADECIMAL)
        string(APPEND text "    {${a}, ${b}${openValue}},\n")
    endif()
    # What the table holds, for the test that counts it against its source.
    set(values "")
    foreach(pair IN LISTS mapping)
        string(REGEX REPLACE "=.*$" "" value "${pair}")
        string(APPEND values " ${value}")
    endforeach()
    file(RELATIVE_PATH source "${UCD}" "${source}")
    set(tables "${tables}// ${name} from ${source}:${values}\nconstexpr ${type} ${name}[] = {\n${text}};\n\n" PARENT_SCOPE)
endfunction()

ucd_file(graphemeFile auxiliary/GraphemeBreakProperty.txt GraphemeBreakProperty.txt)
ucd_file(wordFile auxiliary/WordBreakProperty.txt WordBreakProperty.txt)
ucd_file(sentenceFile auxiliary/SentenceBreakProperty.txt SentenceBreakProperty.txt)
ucd_file(emojiFile emoji/emoji-data.txt emoji-data.txt)
ucd_file(widthFile EastAsianWidth.txt)
ucd_file(lineFile LineBreak.txt)

set(tables "")

set(graphemeValues CR LF Control Extend ZWJ Regional_Indicator Prepend SpacingMark L V T LV LVT)
set(graphemeMapping "")
foreach(value IN LISTS graphemeValues)
    list(APPEND graphemeMapping "${value}=, Grapheme::${value}")
endforeach()
set(ranges "")
read_ranges("${graphemeFile}" "${graphemeValues}" ranges)
write_table(graphemeRanges GraphemeRange "${graphemeMapping}" "${ranges}" "${graphemeFile}")

# Word and sentence boundaries (UAX #29); Other is what a table leaves out.
set(wordValues CR LF Newline Extend ZWJ Regional_Indicator Format Katakana Hebrew_Letter ALetter Single_Quote
    Double_Quote MidNumLet MidLetter MidNum Numeric ExtendNumLet WSegSpace)
set(wordMapping "")
foreach(value IN LISTS wordValues)
    list(APPEND wordMapping "${value}=, Word::${value}")
endforeach()
set(ranges "")
read_ranges("${wordFile}" "${wordValues}" ranges)
write_table(wordRanges WordRange "${wordMapping}" "${ranges}" "${wordFile}")

set(sentenceValues CR LF Extend Sep Format Sp Lower Upper OLetter Numeric ATerm SContinue STerm Close)
set(sentenceMapping "")
foreach(value IN LISTS sentenceValues)
    list(APPEND sentenceMapping "${value}=, Sentence::${value}")
endforeach()
set(ranges "")
read_ranges("${sentenceFile}" "${sentenceValues}" ranges)
write_table(sentenceRanges SentenceRange "${sentenceMapping}" "${ranges}" "${sentenceFile}")

set(ranges "")
read_ranges("${emojiFile}" "Extended_Pictographic" ranges)
write_table(pictographicRanges CodeRange "Extended_Pictographic=" "${ranges}" "${emojiFile}")

# Wide and fullwidth letters take two columns.
set(ranges "")
read_ranges("${widthFile}" "W;F" ranges)
write_table(wideRanges CodeRange "W=;F=" "${ranges}" "${widthFile}")

# A line may break after these: mandatory breaks, spaces, hyphens and the
# breaks after, dashes that break on both sides (B2), and the ideographs and
# emoji that break between any two of them. Not Hangul (H2, H3 and the jamo):
# Qt keeps a Korean word together and breaks it only where it may break
# Latin text, so a stretch of syllables needs the rule's breaks like a
# stretch of letters.
set(breakClasses BK CR LF NL SP ZW BA HY B2 ID EB)
set(breakMapping "")
foreach(value IN LISTS breakClasses)
    list(APPEND breakMapping "${value}=")
endforeach()
set(ranges "")
read_ranges("${lineFile}" "${breakClasses}" ranges)
write_table(breakAfterRanges CodeRange "${breakMapping}" "${ranges}" "${lineFile}")

file(STRINGS "${graphemeFile}" version LIMIT_COUNT 1)
string(REGEX REPLACE "^# *" "" version "${version}")
file(WRITE "${OUTPUT}.tmp" "// Generated from the Unicode Character Database (${version}); do not edit.\n\n${tables}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
