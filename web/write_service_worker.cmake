# Writes the service worker from TEMPLATE into SITE, its version the hash of
# the FILES it caches (names relative to SITE).
set(contents "")
foreach(name IN LISTS FILES)
    file(SHA256 ${SITE}/${name} digest)
    string(APPEND contents "${name} ${digest}\n")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING "${version}" 0 16 VERSION)
set(CACHED_FILES "")
foreach(name IN LISTS FILES)
    if(name STREQUAL "index.html")
        # The page is asked for by its folder's address as often as by name.
        string(APPEND CACHED_FILES "'./', ")
    endif()
    string(APPEND CACHED_FILES "'${name}', ")
endforeach()
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
