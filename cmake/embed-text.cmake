cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT: the bytes of the text file INPUT as a C++ initializer list
# ("0x3c,0x21,..."), every line end LF turned into CR LF, for a char array.
# Run by the build: cmake -DINPUT=... -DOUTPUT=... -P embed-text.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPLACE "0x0a," "0x0d,0x0a," bytes "${bytes}")
file(WRITE "${OUTPUT}" "${bytes}\n")
