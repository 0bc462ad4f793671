use greeting::greet;
use shout::shout;

extern "C" {
    fn cnum_answer() -> i32;
    fn cnum_twice(x: i32) -> i32;
}

fn main() {
    let message = include_str!("data/message.txt").trim();
    let (answer, twice) = unsafe { (cnum_answer(), cnum_twice(21)) };
    println!("{}{}", shout!("hello"), env!("HELLO_PUNCT"));
    println!("{}", greet(message));
    println!("{} {}", answer, twice);
}
