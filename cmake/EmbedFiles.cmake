# Writes OUTPUT, a header that holds each file of FILES (a list of
# NAME=PATH) as `inline constexpr unsigned char NAME[]`, so the game carries
# them in its binary. Run with cmake -P.
set(text "// Made by cmake/EmbedFiles.cmake from the files it names; do not edit.\n#pragma once\n\n")
foreach(entry ${FILES})
  string(FIND "${entry}" "=" split)
  string(SUBSTRING "${entry}" 0 ${split} name)
  math(EXPR start "${split} + 1")
  string(SUBSTRING "${entry}" ${start} -1 path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
  string(APPEND text "// ${path}\ninline constexpr unsigned char ${name}[] = {\n    ${bytes}\n};\n\n")
endforeach()
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
