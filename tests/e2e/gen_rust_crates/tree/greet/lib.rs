mod text;

pub fn greet(name: &str) -> String {
    format!("{}, {}.", text::PREFIX, name)
}
