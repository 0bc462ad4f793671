# Quiet: nothing printed and success.
set -e
[ -z "$("$QB" refs out //build/toolchain:host -q)" ]
[ "$("$QB" refs out //app:bundle)" = "//:checks
//app:app_tests" ]
[ "$("$QB" refs out //:default)" = "Nothing references this." ]
[ -z "$("$QB" refs out //:default -q)" ]
