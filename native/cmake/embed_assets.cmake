# Writes OUTPUT, a C++ source that holds every file below FOLDER and defines embedded_assets().
# The assembler includes the bytes, which costs the compiler nothing; at run time only the pages
# that are asked for are read from disk.

file(GLOB_RECURSE files RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT files)

set(index 0)
foreach(file IN LISTS files)
  file(SIZE "${FOLDER}/${file}" size)
  string(APPEND data "ondrel_asset_${index}: .incbin \"${FOLDER}/${file}\"\n")
  string(APPEND declarations "extern \"C\" const char ondrel_asset_${index}[];\n")
  string(APPEND entries "    {\"/${file}\", {ondrel_asset_${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}" "#include \"lib/context.h\"

asm(R\"(.pushsection .rodata
${data}.popsection)\");

${declarations}
static constexpr ondrel::shell::Asset table[] = {
${entries}};

ondrel::shell::AssetTable ondrel::embedded_assets() {
    return table;
}
")
