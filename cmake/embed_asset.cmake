# Writes OUTPUT, a C++ source that holds the bytes of INPUT as pages::assets::NAME (a std::string_view).
# Run as a script at build time: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed_asset.cmake
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
       bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
     "// Made at build time from ${INPUT}.\n"
     "#include \"page_writer/assets.h\"\n\n"
     "namespace {\nconstexpr unsigned char kBytes[] = {\n${bytes}0};\n}  // namespace\n\n"
     "const std::string_view pages::assets::${NAME}(reinterpret_cast<const char*>(kBytes), sizeof kBytes - 1);\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
