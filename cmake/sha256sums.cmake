# Writes SHA256SUMS.txt for the given files in the format that `sha256sum -c` reads ("<sum>  <name>",
# names without folders), with CRLF line ends so that Notepad shows one file per line.
#
#   cmake -DTARGET=<SHA256SUMS.txt> -DFILES=<file;file...> -P sha256sums.cmake

set(sums "")
foreach(file IN LISTS FILES)
  file(SHA256 "${file}" sum)
  get_filename_component(name "${file}" NAME)
  string(APPEND sums "${sum}  ${name}\r\n")
endforeach()
file(WRITE "${TARGET}" "${sums}")
