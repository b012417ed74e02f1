# Publishes this version of the page into SITE: the module's two files under
# content-hashed names (a name then always means the same bytes, so one page
# load can never pair one version's glue with another's module, and a
# browser may keep them for good), the page pointing at them, and the
# service worker that keeps this version for offline use.
#
#   cmake -DPAGE=index.html -DGLUE=coincidenze.js -DWASM=coincidenze.wasm
#         -DSITE=folder -DKEPT=names -DTEMPLATE=sw.js.in -P publish_site.cmake
#
# KEPT: the other files of SITE the worker keeps (manifest, icon).

# First 16 hex digits of the file's SHA-256: 64 bits, no collision between
# versions of one page in practice.
function(hashed_name content stem extension out)
    string(SHA256 digest "${content}")
    string(SUBSTRING "${digest}" 0 16 digest)
    set(${out} "${stem}.${digest}.${extension}" PARENT_SCOPE)
endfunction()

# Replaces the one reference `from` in `text` with `to`; a build whose glue
# or page names the file otherwise (or twice) must fail, not ship a page
# that cannot find its module.
function(replace_once variable from to)
    string(FIND "${${variable}}" "${from}" first)
    string(FIND "${${variable}}" "${from}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "expected ${from} once in ${variable}")
    endif()
    string(REPLACE "${from}" "${to}" replaced "${${variable}}")
    set(${variable} "${replaced}" PARENT_SCOPE)
endfunction()

file(SHA256 ${WASM} wasm_digest)
string(SUBSTRING "${wasm_digest}" 0 16 wasm_digest)
set(wasm_name "coincidenze.${wasm_digest}.wasm")

file(READ ${GLUE} glue)
replace_once(glue "\"coincidenze.wasm\"" "\"${wasm_name}\"")
hashed_name("${glue}" coincidenze js glue_name)

file(READ ${PAGE} page)
replace_once(page "\"coincidenze.wasm\"" "\"${wasm_name}\"")
replace_once(page "\"coincidenze.js\"" "\"${glue_name}\"")

# Earlier versions' files leave the folder, so it (and the archive made of
# it) holds one version.
file(GLOB earlier ${SITE}/coincidenze.*.js ${SITE}/coincidenze.*.wasm)
list(REMOVE_ITEM earlier ${SITE}/${glue_name} ${SITE}/${wasm_name})
if(earlier)
    file(REMOVE ${earlier})
endif()
file(COPY_FILE ${WASM} ${SITE}/${wasm_name} ONLY_IF_DIFFERENT)
file(WRITE ${SITE}/${glue_name} "${glue}")
file(WRITE ${SITE}/index.html "${page}")

# The worker's cache is named after everything it keeps; it checks the page
# it fetches against PAGE_DIGEST, so it never keeps another version's page
# beside this version's files.
string(SHA256 PAGE_DIGEST "${page}")
set(contents "${PAGE_DIGEST}\n${glue_name}\n${wasm_name}\n")
set(CACHED_FILES "'${glue_name}', '${wasm_name}'")
foreach(name IN LISTS KEPT)
    file(SHA256 ${SITE}/${name} digest)
    string(APPEND contents "${name} ${digest}\n")
    string(APPEND CACHED_FILES ", '${name}'")
endforeach()
string(SHA256 VERSION "${contents}")
string(SUBSTRING "${VERSION}" 0 16 VERSION)
# The worker without its comment lines, which only its readers need.
file(READ ${TEMPLATE} worker)
string(REGEX REPLACE "(^|\n) *//[^\n]*" "" worker "${worker}")
string(REGEX REPLACE "^\n+" "" worker "${worker}")
string(CONFIGURE "${worker}" worker @ONLY)
file(WRITE ${SITE}/sw.js "${worker}")
