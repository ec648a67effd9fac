import "./styles/page";
import "./styles/print-page.css";
import { bootstrapPrintPage } from "./ui/export/print-page";

void bootstrapPrintPage();
