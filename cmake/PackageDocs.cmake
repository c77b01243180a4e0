# SPDX-License-Identifier: BSD-2-Clause
# Makes the documents a distribution package carries, from the project's own:
#   copyright  the Debian machine-readable copyright file, from LICENSE;
#   changelog  a Debian changelog, from NEWS.md (each "## VERSION (DATE)"
#              heading and its list of changes), newest first.
# Fails when NEWS.md has no entry for VERSION.
#
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DVERSION=... -DMAINTAINER=... \
#         -P PackageDocs.cmake

# copyright: the licence's own words, as a stand-alone licence paragraph.
file(STRINGS "${SOURCE_DIR}/LICENSE" licence)
set(notice "")
set(text "")
set(in_text FALSE)
foreach(line IN LISTS licence)
  if(line MATCHES "^Copyright \\(c\\) ([0-9-]+), (.*)$")
    set(notice "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    set(in_text TRUE)
  elseif(in_text)
    if(line STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" text "${text}")
file(WRITE "${OUTPUT_DIR}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: igra

Files: *
Copyright: ${notice}
License: BSD-2-Clause

License: BSD-2-Clause
${text}")

# The day of the week of a date, as a changelog's date line names it.
function(week_day year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR number "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${number} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
file(STRINGS "${SOURCE_DIR}/NEWS.md" news)
set(changelog "")
set(trailer "")
set(found FALSE)
foreach(line IN LISTS news)
  if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "${CMAKE_MATCH_3}")  # without a leading zero
    set(day ${CMAKE_MATCH_4})
    if(version STREQUAL VERSION)
      set(found TRUE)
    endif()
    week_day(${year} ${month} ${day} name)
    math(EXPR index "${month} - 1")
    list(GET month_names ${index} month_name)
    string(APPEND changelog "${trailer}igra (${version}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${name}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
  elseif(line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)$" AND NOT trailer STREQUAL "")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "NEWS.md has no entry for version ${VERSION}")
endif()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
file(WRITE "${OUTPUT_DIR}/changelog" "${changelog}${trailer}")
