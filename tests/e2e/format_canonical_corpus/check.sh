#!/bin/sh
# The seeds of the format fuzzer that are already formatted come out of the
# formatter byte for byte: the fuzzer checks only that formatting keeps the
# meaning and settles, this pins the layout itself. The list is explicit, so
# that a seed turning non-canonical fails here rather than dropping out.
set -e
corpus="$(dirname "$0")/../../../fuzz/corpus/format_fuzzer"
failed=0
for name in \
    e2e_format_already_formatted_empty.qb \
    e2e_format_already_formatted_f.qb \
    e2e_format_comments_expected.qb \
    e2e_format_directory_argument_dir_BUILD.qb \
    e2e_format_dry_run_clean_one.qb \
    e2e_format_dry_run_clean_two.qb \
    e2e_format_layout_expected.qb \
    e2e_format_sorting_expected.qb \
    e2e_gen_default_toolchain_without_targets_.qb \
    e2e_gen_default_toolchain_without_targets_BUILD.qb \
    e2e_gen_default_toolchain_without_targets_build_config.qb \
    e2e_gen_exec_script_and_files_.qb \
    e2e_gen_exec_script_and_files_BUILD.qb \
    e2e_gen_exec_script_and_files_build_BUILD.qb \
    e2e_gen_exec_script_and_files_build_config.qb \
    e2e_gen_exec_script_whitelist_.qb \
    e2e_gen_exec_script_whitelist_BUILD.qb \
    e2e_gen_exec_script_whitelist_build_allowed.qbi \
    e2e_gen_generated_input_two_targets_BUILD.qb \
    e2e_gen_generated_inputs_build_BUILD.qb \
    e2e_gen_import_values_unread_BUILD.qb \
    e2e_gen_ninja_text_.qb \
    e2e_gen_ninja_text_BUILD.qb \
    e2e_gen_ninja_text_app_BUILD.qb \
    e2e_gen_ninja_text_build_BUILD.qb \
    e2e_gen_ninja_text_build_config.qb \
    ; do
  file="$corpus/$name"
  [ -f "$file" ] || { echo "missing seed: $name"; failed=1; continue; }
  if ! "$QB" format --stdin < "$file" > formatted; then
    echo "format failed on $name"; failed=1; continue
  fi
  if ! cmp -s formatted "$file"; then
    echo "--- $name changed:"
    diff "$file" formatted || true
    failed=1
  fi
done
exit $failed
