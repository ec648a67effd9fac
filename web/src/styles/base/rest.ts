// A base section that the page does not name still loads, after those it does.
import.meta.glob("./*.css", { eager: true });
