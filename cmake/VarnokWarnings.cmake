# Warnings as errors for our own targets only; third-party headers come in as system headers.
function(varnok_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
