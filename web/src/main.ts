import "./styles/page";
import "./styles/main.css";
import { startApp } from "./ui/app";

document.addEventListener("DOMContentLoaded", startApp);
