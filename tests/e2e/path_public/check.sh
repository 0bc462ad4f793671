set -e
[ "$("$QB" path out //:checks //lib:base --public --all)" = "//:checks --[public]-->
//app:bundle --[public]-->
//lib:net --[public]-->
//lib:base

1 public path found." ]
