# Writes FILE.sha256 in the format of sha256sum: "<hash>  <file name>".
file(SHA256 "${FILE}" hash)
get_filename_component(name "${FILE}" NAME)
file(WRITE "${FILE}.sha256" "${hash}  ${name}\n")
